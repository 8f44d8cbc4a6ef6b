// The second scene: a winding figure of dot flowers beside a turned signature, in
// 640x480 sixteen-colour mode, then its fade-out and a wipe.
#pragma once

namespace dots_scene {
void DOTS();
}  // namespace dots_scene
using dots_scene::DOTS;
