/*
 * Asks the X display under an SDL window whether its root window names a window manager's check
 * window; nothing when SDL reports another windowing system.
 */
#include "host/window/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace host {

std::optional<bool> x11_window_manager_running(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the SDL version filled in first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  ::Display* display = info.info.x11.display;
  // A window manager that follows the desktop conventions names its check window on the root.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // With only_if_exists True no atom is created: None means no client interned the name, so no
  // manager announced itself.
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &items, &after, &data);
  // One window item; data is freed whatever the outcome.
  const bool found = rc == Success && data != nullptr && items == 1;
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace host
