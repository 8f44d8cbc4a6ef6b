// The interactive host: shows the machine's screen in a window at the emulated refresh rate,
// plays the card's sound in step with it and puts what is typed into the BIOS keyboard
// buffer. A picture goes to the display only when it changed and the window is seen; Pause
// (or F5) holds the program, its picture and its sound. F2 opens a panel over the picture
// that shows the machine, the music and the card at work, and takes the keys that choose
// the music's channels heard; closed, it costs nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/inspector.h"
#include "host/common/output_file.h"
#include "host/common/pacing.h"
#include "host/common/screen_text.h"
#include "host/common/shown_picture.h"
#include "host/window/display.h"
#include "host/window/sdl_display.h"
#include "host/window/sound_sync.h"
#include "host/window/window_options.h"
#include "pc/host.h"

namespace host {

// The exit code when the user closes the window during the show.
constexpr int kExitWindowClosed = 130;

class WindowHost final : public pc::Host {
 public:
  // sound, if any, is where the card's sound goes; it is paused with the program, and
  // silent while the show runs faster than the wall clock. inspector, if any, is what the
  // panel shows and where its keys go.
  WindowHost(WindowOptions options, pc::Console& console, SoundOutput* sound = nullptr,
             DisplayOpener open_display = open_sdl_display, WallClock& clock = steady_wall_clock(),
             Inspector* inspector = nullptr);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override;
  void on_refresh(const pc::FrameInfo& info, const pc::Frame& frame) override;
  void on_time(int64_t elapsed_ns) override;
  void on_sound(const pc::Sound& sound) override;
  void on_stdout(std::string_view bytes) override;
  std::optional<int> stop_request() override;
  // Not while the window is minimised, hidden or closed.
  bool wants_pictures() const override { return visible_ && !closed_; }

  // Once the program ended: the program's text to out (standard output) if no frame showed
  // it; throws HostError when it cannot be written.
  void finish_text(OutputFile& out);
  // Once the program ended: if it ran a show, the final screen stays, as it does after a
  // DOS program, until a new key press, the window's close or a stop signal.
  void linger();

 private:
  // What the window's events are taken for: the running show (keys reach the machine, Pause
  // holds it), the held show (keys are dropped, Pause resumes) or the final screen.
  enum class Phase { running, paused, lingering };

  // Opens the window at the program's first retrace wait; false once it is closed.
  bool open();
  // Hands picture to the display if the window is seen and it differs from the one shown;
  // true when it did.
  bool show(const pc::Frame& picture);
  // Shows latest, the machine's screen now, after the window's contents were lost.
  void redraw(const pc::Frame& latest);
  // Whether a retrace's picture is to be shown: every one, but at fast forward one per
  // refresh period of the wall clock.
  bool picture_due();
  // Waits until virtual_ns is due on the wall clock, the sound kept steady meanwhile; false
  // when a window that is not seen goes on without waiting yet.
  bool pace(int64_t virtual_ns);
  // Handles pending window events as the phase asks; true when a key was newly pressed (not
  // a modifier alone nor one the window keeps).
  bool pump_events(Phase phase);
  // While paused, waits for the window's events here, so the program stands still.
  void hold_while_paused();
  void set_paused(bool paused);
  void toggle_panel();
  // Draws the panel from the view now, if it is open and the window seen; true when it did.
  bool draw_panel_now();
  // The same, and shows it.
  void update_panel();
  // A character for the panel while it is open (a channel's mute or solo); false when it is
  // none of its keys.
  bool panel_key(char32_t c);
  void close_window();
  void save_screenshot() const;
  void message(const std::string& text) const;

  WindowOptions options_;
  pc::Console& console_;
  std::optional<SoundSync> sound_;
  DisplayOpener open_display_;
  WallClock& clock_;
  ShownPicture shown_;  // what the display shows; it may draw from it again, so it outlives it
  std::unique_ptr<Display> display_;
  bool closed_ = false;
  bool visible_ = true;
  bool paused_ = false;
  Pacer pacer_;
  const pc::Frame* waiting_ = nullptr;  // the machine's picture of the moment on_time brings
  std::optional<WallClock::time_point> last_picture_wall_;
  ScreenText screen_text_;
  Inspector* inspector_;
  bool panel_open_ = false;
  pc::Frame panel_;  // what the display shows over the picture while the panel is open
};

}  // namespace host
