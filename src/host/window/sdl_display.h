// The display of the window host on SDL2: a resizable window, letterboxed 4:3, sharp pixels.
#pragma once

#include <memory>

#include "host/window/display.h"

namespace host {

// Opens the SDL window; throws HostError when there is no display.
std::unique_ptr<Display> open_sdl_display(const WindowOptions& options);

}  // namespace host
