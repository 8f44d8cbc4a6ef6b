// Failures of the X window system as host failures. Xlib's own handlers end the process
// with exit code 1, which is the program's "no sound card setting"; these say what happened
// and end with the host's failure code instead.
#pragma once

#include <string>

namespace host {

// For a window on X: a broken connection (the window's client killed from outside, the
// server gone) and X protocol errors (the window destroyed from outside) end the process
// with a message on standard error and exit code 70. name prefixes the message.
void install_x11_error_handlers(const std::string& name);

// Why no window system could be reached, from DISPLAY and WAYLAND_DISPLAY: unset, or set
// to a display that does not answer.
std::string window_system_problem();

}  // namespace host
