// The first scene: a rotating sphere of points, drawn with character cells over the title
// picture in 80x25 colour text mode, for 1000 frames.
#pragma once

namespace sphere_scene {
void sphere();
}  // namespace sphere_scene
using sphere_scene::sphere;
