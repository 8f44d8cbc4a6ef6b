#pragma once

namespace logos_scene {
void logos();
}  // namespace logos_scene
using logos_scene::logos;
