// The display of the window host on SDL2: a resizable window as large as the desktop holds,
// the picture letterboxed 4:3 and scaled sharp-bilinear.
#pragma once

#include <memory>

#include "host/window/display.h"

namespace host {

// Opens the SDL window; throws HostError when there is no display.
std::unique_ptr<Display> open_sdl_display(const WindowOptions& options);

}  // namespace host
