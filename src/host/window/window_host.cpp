#include "host/window/window_host.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <thread>
#include <utility>

#include "host/common/errors.h"
#include "host/common/keys.h"
#include "host/common/panel.h"
#include "host/common/png_writer.h"
#include "host/common/signals.h"

namespace host {

namespace {

constexpr int kMaxScreenshots = 1000;
constexpr const char* kEndedTitle = " (ended: a key closes the window)";
// How soon a stop signal ends the lingering or a pause.
constexpr std::chrono::milliseconds kEventPoll{50};
// The longest a window that is not seen lets the show run ahead between its waits.
constexpr std::chrono::milliseconds kUnseenStep{30};
constexpr const char* kPanelKeys = "F2 closes   1-4 mute   Q W E R solo   0 all heard";
// The panel's keys of channels 1 to 4, in the row under the digits.
constexpr char32_t kSoloKeys[] = {U'q', U'w', U'e', U'r'};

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

WindowHost::WindowHost(WindowOptions options, pc::Console& console, SoundOutput* sound,
                       DisplayOpener open_display, WallClock& clock, Inspector* inspector)
    : options_(std::move(options)),
      console_(console),
      open_display_(std::move(open_display)),
      clock_(clock),
      inspector_(inspector) {
  if (sound) sound_.emplace(*sound, options_.volume, options_.audio_ms);
}

WindowHost::~WindowHost() = default;

void WindowHost::on_frame(const pc::FrameInfo&, const pc::Frame& frame) {
  screen_text_.frame_shown();
  if (stop_request() || !open()) return;
  waiting_ = &frame;  // shown at its time, which on_time brings next
}

void WindowHost::on_refresh(const pc::FrameInfo&, const pc::Frame& frame) {
  // During a delay the monitor goes on showing what the memory holds; before the first frame
  // there is no window (the program's text screens need none).
  if (display_) waiting_ = &frame;
}

void WindowHost::on_time(int64_t elapsed_ns) {
  if (stop_request()) return;
  // Everything up to this moment has been handed over, its picture and its sound: the
  // picture is shown when the moment is due, before the events are handled, so that a
  // screenshot is of the picture on screen.
  if (!pace(elapsed_ns)) return;
  if (waiting_ && display_ && picture_due()) {
    // The panel first: it goes to the display with the picture, or alone when that is the
    // same.
    const bool panel = draw_panel_now();
    if (!show(*waiting_) && panel) display_->show_panel(&panel_);
  }
  waiting_ = nullptr;
  if (!display_) return;
  pump_events(Phase::running);
  hold_while_paused();
}

void WindowHost::on_sound(const pc::Sound& sound) {
  // Fast forward is silent: the card plays on, unheard.
  if (sound_ && options_.speed <= 1) sound_->take(sound);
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
  show(console_.picture());
  update_panel();  // the view as the program left it
  display_->set_title(options_.title + kEndedTitle);
  // Keys typed during the show were meant for it; only a new press ends the wait.
  display_->discard_keys();
  while (display_ && !signal_exit_code()) {
    if (pump_events(Phase::lingering)) return;
    if (display_) display_->wait_event(kEventPoll);
  }
}

bool WindowHost::open() {
  if (!display_ && !closed_) display_ = open_display_(options_);
  return display_ != nullptr;
}

bool WindowHost::show(const pc::Frame& picture) {
  if (!visible_) return false;  // taken up when the window is seen again
  const RowSpan changed = shown_.take(picture);
  if (changed.empty()) return false;
  display_->show(shown_.frame(), changed);
  return true;
}

void WindowHost::redraw(const pc::Frame& latest) {
  if (!visible_) return;
  if (changed_rows(latest, shown_.frame()).empty()) {
    display_->present();
  } else {
    show(latest);
  }
}

bool WindowHost::picture_due() {
  if (options_.speed <= 1) return true;
  // Fast forward: a monitor shows no more pictures a second for it.
  const auto now = clock_.now();
  const auto period = std::chrono::nanoseconds(int64_t(console_.refresh_period_ns()));
  if (last_picture_wall_ && now - *last_picture_wall_ < period) return false;
  last_picture_wall_ = now;
  return true;
}

bool WindowHost::pace(int64_t virtual_ns) {
  if (sound_) pacer_.shift(sound_->correction());
  const auto now = clock_.now();
  const auto due = pacer_.due(virtual_ns / options_.speed, now);
  // Started over from now: the sound queued meanwhile has played, so it is topped up to stay
  // the same distance behind the picture.
  if (sound_ && pacer_.restarted()) sound_->restart();
  // A window not seen shows no picture on time: the show waits in fewer, longer steps, a
  // little ahead of its time, which the sound's queue takes up.
  if (!visible_ && due < now + kUnseenStep) return false;
  clock_.sleep_until(due);
  return true;
}

bool WindowHost::pump_events(Phase phase) {
  bool pressed = false;
  while (display_) {
    const auto event = display_->poll_event();
    if (!event) break;
    switch (event->type) {
      case WindowEvent::Type::close:
        close_window();
        break;
      case WindowEvent::Type::redraw:
        redraw(console_.last_frame());
        break;
      case WindowEvent::Type::hidden:
        visible_ = false;
        break;
      case WindowEvent::Type::shown:
        // No picture was composed while hidden: the screen as it is now.
        if (!visible_) {
          visible_ = true;
          redraw(console_.picture());
        } else {
          redraw(console_.last_frame());
        }
        break;
      case WindowEvent::Type::key: {
        const WindowAction action = window_action_for(event->press);
        if (action != WindowAction::none) {
          if (event->repeat) break;
          if (action == WindowAction::toggle_fullscreen) display_->toggle_fullscreen();
          if (action == WindowAction::screenshot) save_screenshot();
          if (action == WindowAction::toggle_panel) toggle_panel();
          if (action == WindowAction::pause && phase != Phase::lingering) {
            // The events after it in this batch already belong to the new phase.
            phase = phase == Phase::running ? Phase::paused : Phase::running;
            set_paused(phase == Phase::paused);
          }
          break;
        }
        if (phase == Phase::running) {
          if (const auto key = bios_key_for(event->press)) console_.push_key(*key);
        }
        if (!event->repeat && event->press.key != Key::modifier) pressed = true;
        break;
      }
      case WindowEvent::Type::text:
        if (panel_open_ && panel_key(event->press.character)) break;
        if (phase != Phase::running) break;
        if (const auto key = bios_key_for(event->press)) console_.push_key(*key);
        break;
    }
  }
  return pressed;
}

void WindowHost::hold_while_paused() {
  while (paused_ && display_ && !signal_exit_code()) {
    display_->wait_event(kEventPoll);
    pump_events(Phase::paused);
  }
}

void WindowHost::set_paused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (sound_) sound_->set_paused(paused);
  display_->set_title(paused ? options_.title + " (paused)" : options_.title);
  // Virtual time stood still: the show goes on from now, without catching up.
  if (!paused) pacer_.restart();
}

void WindowHost::toggle_panel() {
  if (!inspector_ || !display_) return;
  panel_open_ = !panel_open_;
  inspector_->watch(panel_open_);
  if (panel_open_) return update_panel();
  display_->show_panel(nullptr);
  panel_ = pc::Frame{};
}

bool WindowHost::draw_panel_now() {
  if (!panel_open_ || !display_ || !visible_) return false;
  draw_panel(inspector_->view(), kPanelKeys, panel_);
  return true;
}

void WindowHost::update_panel() {
  if (draw_panel_now()) display_->show_panel(&panel_);
}

bool WindowHost::panel_key(char32_t c) {
  inspect::Listening listening = inspector_->listening();
  if (c >= U'1' && c <= U'4') {
    listening.muted[c - U'1'] = !listening.muted[c - U'1'];
  } else if (c == U'0') {
    listening = {};
  } else {
    const char32_t lower = c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
    const auto* solo = std::find(std::begin(kSoloKeys), std::end(kSoloKeys), lower);
    if (solo == std::end(kSoloKeys)) return false;
    const auto channel = size_t(solo - std::begin(kSoloKeys));
    listening.solo[channel] = !listening.solo[channel];
  }
  inspector_->listen(listening);
  update_panel();
  return true;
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
