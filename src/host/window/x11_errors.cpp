#include "host/window/x11_errors.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/errors.h"

namespace host {

namespace {

// The prefix of the messages, set once before the handlers can run: a handler of Xlib
// takes no context of ours.
char g_name[64] = "intro_korb";

[[noreturn]] void end(const char* what, const char* detail) {
  std::fprintf(stderr, "%s: %s%s\n", g_name, what, detail);
  std::fflush(stderr);
  // Xlib cannot go on after its connection broke, and the program's exit procedures are
  // of the emulated machine: nothing of the host's is left to complete.
  _exit(kExitHostFailure);
}

int on_io_error(Display*) {
  end("the connection to the X display broke (the window killed from outside, or the X "
      "server gone)",
      "");
}

int on_error(Display* display, XErrorEvent* event) {
  char text[160] = "";
  XGetErrorText(display, event->error_code, text, sizeof text);
  char detail[224];
  std::snprintf(detail, sizeof detail, ": %s (request %d.%d)", text, int(event->request_code),
                int(event->minor_code));
  end("X error, the window is gone (destroyed from outside?)", detail);
}

}  // namespace

void install_x11_error_handlers(const std::string& name) {
  std::snprintf(g_name, sizeof g_name, "%s", name.c_str());
  XSetIOErrorHandler(on_io_error);
  XSetErrorHandler(on_error);
}

std::string window_system_problem() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool no_x = x == nullptr || *x == '\0';
  const bool no_wayland = wayland == nullptr || *wayland == '\0';
  if (no_x && no_wayland) return "DISPLAY and WAYLAND_DISPLAY are unset: no window system to use";
  std::string problem;
  if (!no_x) {
    if (Display* display = XOpenDisplay(nullptr)) {
      XCloseDisplay(display);
      problem = std::string("the X display '") + x + "' answers, but SDL could not use it";
    } else {
      problem = std::string("cannot open the X display '") + x + "' (DISPLAY)";
    }
  }
  if (!no_wayland) {
    if (!problem.empty()) problem += "; ";
    problem +=
        std::string("the Wayland display '") + wayland + "' (WAYLAND_DISPLAY) gave no window";
  }
  return problem;
}

}  // namespace host
