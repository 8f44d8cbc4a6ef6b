// What SDL does not tell about an X11 desktop, kept apart because the X11 headers' names
// clash with ours.
#pragma once

#include <optional>

struct SDL_Window;

namespace host {

// Whether a window manager runs on the window's X11 display; nothing when the window is not
// on X11.
std::optional<bool> x11_window_manager_running(SDL_Window* window);

}  // namespace host
