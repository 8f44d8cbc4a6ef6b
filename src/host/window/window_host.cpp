#include "host/window/window_host.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "host/common/png_writer.h"
#include "host/common/run.h"
#include "host/common/signals.h"
#include "host/window/keys.h"
#include "host/window/screen.h"
#include "pc/machine/machine.h"

namespace host {

namespace {

constexpr int kMaxScreenshots = 1000;
constexpr Uint32 kLingerPollMs = 50;  // how soon a stop signal ends the lingering

Key key_for(SDL_Keycode sym) {
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return Key(int(Key::f1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::enter;
    case SDLK_ESCAPE:
      return Key::escape;
    case SDLK_BACKSPACE:
      return Key::backspace;
    case SDLK_TAB:
      return Key::tab;
    case SDLK_UP:
      return Key::up;
    case SDLK_DOWN:
      return Key::down;
    case SDLK_LEFT:
      return Key::left;
    case SDLK_RIGHT:
      return Key::right;
    case SDLK_HOME:
      return Key::home;
    case SDLK_END:
      return Key::end;
    case SDLK_PAGEUP:
      return Key::page_up;
    case SDLK_PAGEDOWN:
      return Key::page_down;
    case SDLK_INSERT:
      return Key::insert;
    case SDLK_DELETE:
      return Key::del;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return Key::modifier;
    default:
      return Key::other;  // characters, Space included, arrive as text input
  }
}

}  // namespace

WindowHost::WindowHost(WindowOptions options) : options_(std::move(options)) {}

WindowHost::~WindowHost() = default;

void WindowHost::on_frame(const pc::FrameInfo& info, const pc::Frame& frame) {
  if (stop_request() || !open()) return;
  // Shown before the events are handled, so that a screenshot is of the picture on screen.
  show(frame, info.time_ns);
  last_frame_ns_ = info.time_ns;
  pump_events(true);
  if (stop_request()) return;
  pace(info.time_ns);
}

void WindowHost::on_time(int64_t now_ns) {
  if (stop_request() || !open()) return;
  pump_events(true);
  if (stop_request() || now_ns == last_frame_ns_) return;  // a retrace's time is paced already
  // During a delay the picture is kept alive at the refresh rate, as the monitor would.
  const auto period = static_cast<int64_t>(pc::machine().clock.period_ns());
  if (!last_present_ns_ || now_ns - *last_present_ns_ >= period)
    show(pc::machine().compose_now(), now_ns);
  pace(now_ns);
}

void WindowHost::on_stdout(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

std::optional<int> WindowHost::stop_request() {
  if (const auto code = signal_exit_code()) return code;
  if (closed_) return kExitWindowClosed;
  return std::nullopt;
}

void WindowHost::linger() {
  // Only a program that ran a show (showed frames) leaves its screen up; after the help
  // or a start-up failure the window closes at once.
  if (!screen_ || stop_request() || pc::machine().frames() == 0) return;
  show(pc::machine().compose_now(), 0);
  // Keys typed during the show were meant for it; only a new press ends the wait.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  while (screen_ && !signal_exit_code()) {
    if (pump_events(false)) return;
    SDL_WaitEventTimeout(nullptr, kLingerPollMs);
  }
}

bool WindowHost::open() {
  if (!screen_ && !closed_) screen_ = std::make_unique<Screen>(options_);
  return screen_ != nullptr;
}

void WindowHost::show(const pc::Frame& frame, int64_t virtual_ns) {
  screen_->show(frame);
  last_present_ns_ = virtual_ns;
}

void WindowHost::pace(int64_t virtual_ns) {
  std::this_thread::sleep_until(pacer_.due(virtual_ns, Pacer::Clock::now()));
}

bool WindowHost::pump_events(bool feed_machine) {
  bool pressed = false;
  SDL_Event event;
  while (screen_ && SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        close_window();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          close_window();
        } else {
          screen_->present();  // exposed, resized, restored: draw the picture again
        }
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& sym = event.key.keysym;
        const KeyPress press{key_for(sym.sym), 0, (sym.mod & KMOD_ALT) != 0};
        const WindowAction action = window_action_for(press);
        if (action != WindowAction::none) {
          if (event.key.repeat) break;
          if (action == WindowAction::toggle_fullscreen) screen_->toggle_fullscreen();
          if (action == WindowAction::screenshot) save_screenshot();
          break;
        }
        if (feed_machine) {
          if (const auto key = bios_key_for(press)) pc::machine().push_key(*key);
        }
        if (!event.key.repeat && press.key != Key::modifier) pressed = true;
        break;
      }
      case SDL_TEXTINPUT: {
        if (!feed_machine) break;
        // Left Alt only: AltGr, which types characters on many layouts, may report as right Alt.
        const bool alt = (SDL_GetModState() & KMOD_LALT) != 0;
        for (const char* p = event.text.text; *p != '\0'; ++p) {
          const auto byte = static_cast<unsigned char>(*p);
          if (byte >= 0x80) continue;  // part of a character beyond ASCII
          if (const auto key = bios_key_for(KeyPress{Key::character, byte, alt}))
            pc::machine().push_key(*key);
        }
        break;
      }
      default:
        break;
    }
  }
  return pressed;
}

void WindowHost::close_window() {
  screen_.reset();
  closed_ = true;
}

void WindowHost::save_screenshot() const {
  // Every picture shown is the machine's last composed one, and none is composed between
  // its showing and the handling of the window's events.
  const pc::Frame& shown = pc::machine().last_frame();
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
