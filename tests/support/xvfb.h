// A virtual X display of the test's own (Xvfb picks a free number) and what a window
// manager or a user does to a window on it: close it, kill its client, destroy it, press a key.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

namespace korb_test {

class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], 3);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    char number[16] = {};
    size_t got = 0;
    while (got + 1 < sizeof number && ::read(fds[0], number + got, 1) == 1 && number[got] != '\n')
      ++got;
    ::close(fds[0]);
    if (got > 0) name_ = ":" + std::string(number, got);
    if (!name_.empty()) display_ = XOpenDisplay(name_.c_str());
    // A request on a window that just went away is no failure of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~Xvfb() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool ok() const { return display_ != nullptr; }
  const std::string& name() const { return name_; }  // for DISPLAY

  // The top-level window with that title, if one is shown.
  std::optional<Window> find(const std::string& title) {
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (XQueryTree(display_, root, &root, &parent, &children, &count) == 0) return found;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
        if (title == name) found = children[i];
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // As a window manager's close button: WM_DELETE_WINDOW.
  void close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &e);
    XSync(display_, False);
  }
  // As xkill: the server drops the window's client.
  void kill_client(Window w) {
    XKillClient(display_, w);
    XSync(display_, False);
  }
  void destroy(Window w) {
    XDestroyWindow(display_, w);
    XSync(display_, False);
  }
  // The space bar pressed in the window.
  void press_space(Window w) {
    XSetInputFocus(display_, w, RevertToParent, CurrentTime);
    for (const int type : {KeyPress, KeyRelease}) {
      XEvent e{};
      e.xkey.type = type;
      e.xkey.display = display_;
      e.xkey.window = w;
      e.xkey.root = DefaultRootWindow(display_);
      e.xkey.time = CurrentTime;
      e.xkey.same_screen = True;
      e.xkey.keycode = XKeysymToKeycode(display_, XK_space);
      XSendEvent(display_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XSync(display_, False);
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

}  // namespace korb_test
