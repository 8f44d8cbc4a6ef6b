/*
 * Declares the bouncing-balls scene's entry and lifts it into the global namespace.
 */
#pragma once

namespace rimbalzo_scene {
void RIMBALZO();
}  // namespace rimbalzo_scene
using rimbalzo_scene::RIMBALZO;
