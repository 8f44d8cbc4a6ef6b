#include "host/window/window_host.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "host/common/errors.h"
#include "host/common/png_writer.h"
#include "host/common/signals.h"
#include "host/window/keys.h"

namespace host {

namespace {

constexpr int kMaxScreenshots = 1000;
constexpr std::chrono::milliseconds kLingerPoll{50};  // how soon a stop signal ends the lingering

class SteadyWallClock final : public WallClock {
 public:
  time_point now() const override { return std::chrono::steady_clock::now(); }
  void sleep_until(time_point t) override { std::this_thread::sleep_until(t); }
};

}  // namespace

WallClock& steady_wall_clock() {
  static SteadyWallClock clock;  // stateless
  return clock;
}

WindowHost::WindowHost(WindowOptions options, pc::Console& console, DisplayOpener open_display,
                       WallClock& clock)
    : options_(std::move(options)),
      console_(console),
      open_display_(std::move(open_display)),
      clock_(clock) {}

WindowHost::~WindowHost() = default;

void WindowHost::on_frame(const pc::FrameInfo& info, const pc::Frame& frame) {
  screen_text_.frame_shown();
  if (stop_request() || !open()) return;
  // Shown before the events are handled, so that a screenshot is of the picture on screen.
  show(frame, info.time_ns);
  last_frame_ns_ = info.time_ns;
  pump_events(true);
  if (stop_request()) return;
  pace(info.time_ns);
}

void WindowHost::on_time(int64_t elapsed_ns) {
  // Before the first frame there is no window: the program's text screens need none.
  if (stop_request()) return;
  if (display_) pump_events(true);
  if (stop_request() || elapsed_ns == last_frame_ns_) return;  // a retrace is paced already
  // During a delay the picture is kept alive at the refresh rate, as the monitor would.
  const auto period = static_cast<int64_t>(console_.refresh_period_ns());
  if (display_ && (!last_present_ns_ || elapsed_ns - *last_present_ns_ >= period))
    show(console_.picture(), elapsed_ns);
  pace(elapsed_ns);
}

void WindowHost::on_stdout(std::string_view bytes) {
  screen_text_.write(bytes);
}

void WindowHost::finish_text(OutputFile& out) {
  screen_text_.finish(out);
}

std::optional<int> WindowHost::stop_request() {
  if (const auto code = signal_exit_code()) return code;
  if (closed_) return kExitWindowClosed;
  return std::nullopt;
}

void WindowHost::linger() {
  // Only a program that ran a show (showed frames) leaves its screen up; after the help
  // or a start-up failure the window closes at once.
  if (!display_ || stop_request() || console_.frames() == 0) return;
  display_->show(console_.picture());
  // Keys typed during the show were meant for it; only a new press ends the wait.
  display_->discard_keys();
  while (display_ && !signal_exit_code()) {
    if (pump_events(false)) return;
    if (display_) display_->wait_event(kLingerPoll);
  }
}

bool WindowHost::open() {
  if (!display_ && !closed_) display_ = open_display_(options_);
  return display_ != nullptr;
}

void WindowHost::show(const pc::Frame& frame, int64_t virtual_ns) {
  display_->show(frame);
  last_present_ns_ = virtual_ns;
}

void WindowHost::pace(int64_t virtual_ns) {
  clock_.sleep_until(pacer_.due(virtual_ns, clock_.now()));
}

bool WindowHost::pump_events(bool feed_machine) {
  bool pressed = false;
  while (display_) {
    const auto event = display_->poll_event();
    if (!event) break;
    switch (event->type) {
      case WindowEvent::Type::close:
        close_window();
        break;
      case WindowEvent::Type::redraw:
        display_->present();
        break;
      case WindowEvent::Type::key: {
        const WindowAction action = window_action_for(event->press);
        if (action != WindowAction::none) {
          if (event->repeat) break;
          if (action == WindowAction::toggle_fullscreen) display_->toggle_fullscreen();
          if (action == WindowAction::screenshot) save_screenshot();
          break;
        }
        if (feed_machine) {
          if (const auto key = bios_key_for(event->press)) console_.push_key(*key);
        }
        if (!event->repeat && event->press.key != Key::modifier) pressed = true;
        break;
      }
      case WindowEvent::Type::text:
        if (!feed_machine) break;
        if (const auto key = bios_key_for(event->press)) console_.push_key(*key);
        break;
    }
  }
  return pressed;
}

void WindowHost::close_window() {
  display_.reset();
  closed_ = true;
}

void WindowHost::save_screenshot() const {
  // Every picture shown is the machine's last composed one, and none is composed between
  // its showing and the handling of the window's events.
  const pc::Frame& shown = console_.last_frame();
  if (shown.width <= 0 || shown.height <= 0) return;
  for (int n = 0; n < kMaxScreenshots; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "korb-shot-%03d.png", n);
    std::error_code error;
    if (std::filesystem::exists(name, error) || error) continue;
    try {
      write_png(name, shown);
      message(std::string("screenshot written to ") + name);
    } catch (const HostError& e) {
      message(e.what());  // a failed screenshot does not end the show
    }
    return;
  }
  message("no free screenshot name: korb-shot-000.png to korb-shot-999.png exist");
}

void WindowHost::message(const std::string& text) const {
  std::fprintf(stderr, "%s: %s\n", options_.title.c_str(), text.c_str());
}

}  // namespace host
