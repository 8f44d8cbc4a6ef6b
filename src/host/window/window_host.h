// The interactive host: shows the machine's screen in a window at the emulated refresh rate
// and puts what is typed into the BIOS keyboard buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/output_file.h"
#include "host/common/screen_text.h"
#include "host/window/display.h"
#include "host/window/pacing.h"
#include "host/window/sdl_display.h"
#include "host/window/window_options.h"
#include "pc/host.h"

namespace host {

// The exit code when the user closes the window during the show.
constexpr int kExitWindowClosed = 130;

class WindowHost final : public pc::Host {
 public:
  WindowHost(WindowOptions options, pc::Console& console,
             DisplayOpener open_display = open_sdl_display, WallClock& clock = steady_wall_clock());
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override;
  void on_time(int64_t elapsed_ns) override;
  void on_stdout(std::string_view bytes) override;
  std::optional<int> stop_request() override;

  // Once the program ended: the program's text to out (standard output) if no frame showed
  // it; throws HostError when it cannot be written.
  void finish_text(OutputFile& out);
  // Once the program ended: if it ran a show, the final screen stays, as it does after a
  // DOS program, until a new key press, the window's close or a stop signal.
  void linger();

 private:
  // Opens the window at the program's first retrace wait; false once it is closed.
  bool open();
  void show(const pc::Frame& frame, int64_t virtual_ns);
  void pace(int64_t virtual_ns);
  // Handles pending window events, feeding keystrokes to the machine when asked; true when
  // a key was newly pressed (not a modifier alone nor one the window keeps).
  bool pump_events(bool feed_machine);
  void close_window();
  void save_screenshot() const;
  void message(const std::string& text) const;

  WindowOptions options_;
  pc::Console& console_;
  DisplayOpener open_display_;
  WallClock& clock_;
  std::unique_ptr<Display> display_;
  bool closed_ = false;
  Pacer pacer_;
  std::optional<int64_t> last_frame_ns_;
  std::optional<int64_t> last_present_ns_;
  ScreenText screen_text_;
};

}  // namespace host
