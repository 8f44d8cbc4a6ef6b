// What the window host needs of a window system: a place that shows pictures, the events a
// person makes there, and a wall clock to pace the show by. The SDL display and the steady
// clock are the real ones; tests hand in fakes.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/common/keys.h"
#include "host/common/shown_picture.h"
#include "host/window/layout.h"
#include "host/window/window_options.h"
#include "pc/host.h"

namespace host {

struct WindowEvent {
  enum class Type {
    close,   // the window was closed
    redraw,  // exposed or resized: the picture must be drawn again
    hidden,  // minimised or hidden: nothing is seen of the picture
    shown,   // visible again: the picture must be drawn again
    key,     // a key went down (press.key; characters come as text events)
    text,    // a character was typed (press.key is Key::character)
  };
  Type type = Type::redraw;
  KeyPress press;
  bool repeat = false;  // a key held down
};

class Display {
 public:
  virtual ~Display() = default;
  // Takes frame as the picture to show and shows it, with the panel over it if one is
  // shown (the panel may have changed too). Only the rows in `changed` differ from the
  // picture shown last (all of them when its size differs). frame stays as it is until the
  // next show(), so the display may draw it again from there.
  virtual void show(const pc::Frame& frame, RowSpan changed) = 0;
  // Shows the last picture again.
  virtual void present() = 0;
  // Takes panel as the picture shown over the top right of the window, at its own size or a
  // whole multiple of it, and shows it; nullptr takes it away. The picture beneath keeps
  // its place and scale. panel stays where it is until the next show_panel(); the host may
  // change it in place and show it again with the next picture.
  virtual void show_panel(const pc::Frame* panel) = 0;
  virtual void toggle_fullscreen() = 0;
  virtual void set_title(const std::string& title) = 0;
  // The next event that waits, if any.
  virtual std::optional<WindowEvent> poll_event() = 0;
  // Returns once an event waits, or after timeout.
  virtual void wait_event(std::chrono::milliseconds timeout) = 0;
  // Drops the keystrokes and characters that wait.
  virtual void discard_keys() = 0;
};

// Opens the window; throws HostError when there is no display.
using DisplayOpener = std::function<std::unique_ptr<Display>(const WindowOptions&)>;

class WallClock {
 public:
  using time_point = std::chrono::steady_clock::time_point;
  virtual ~WallClock() = default;
  virtual time_point now() const = 0;
  virtual void sleep_until(time_point t) = 0;
};

// The system's monotonic clock.
WallClock& steady_wall_clock();

}  // namespace host
