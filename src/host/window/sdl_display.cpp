#include "host/window/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

#include "host/common/errors.h"
#include "host/window/layout.h"
#include "host/window/sdl_presenter.h"
#include "host/window/sdl_x11.h"
#include "host/window/x11_errors.h"

namespace host {

namespace {

constexpr int kBaseWidth = kScaleUnit.w;
constexpr int kBaseHeight = kScaleUnit.h;

[[noreturn]] void fail(const std::string& what) {
  throw HostError(what + ": " + SDL_GetError());
}

struct WindowDeleter {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// The video subsystem for as long as a window may live.
class SdlVideo {
 public:
  SdlVideo() {
    // Stop signals belong to the host's own handlers, not to SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without a Wayland display SDL would still try Wayland first, and its library would
    // print its own complaint: X11 is the one to try, and the host says what went wrong.
    if (SDL_getenv("WAYLAND_DISPLAY") == nullptr && SDL_getenv("SDL_VIDEODRIVER") == nullptr)
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      // With the driver named, a missing X display ends here.
      if (SDL_getenv("SDL_VIDEODRIVER") == nullptr)
        throw HostError("no display: " + window_system_problem());
      fail("no display");
    }
    // Without a window system SDL falls back to drivers that show nothing; unless asked for
    // by name, that is no display.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw HostError("no display: " + window_system_problem());
    }
  }
  ~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

Key key_for(SDL_Keycode sym) {
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return Key(int(Key::f1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_PAUSE:
      return Key::pause;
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

// A window manager's borders arrive some time after the window is shown.
constexpr Uint32 kBordersWaitMs = 500;

class SdlDisplay final : public Display {
 public:
  explicit SdlDisplay(const WindowOptions& options) : options_(options) {
    // Made hidden at its size, placed once the window manager's borders are known.
    window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                   SDL_WINDOWPOS_UNDEFINED, kBaseWidth, kBaseHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
    if (!window_) fail("no display");
    presenter_ = make_presenter(window_.get(), options.gpu);
    window_manager_ = x11_window_manager_running(window_.get()).value_or(true);
    WindowSize placed = place_window(Borders{});
    if (options.fullscreen) {
      enter_fullscreen();
      SDL_ShowWindow(window_.get());
    } else {
      SDL_ShowWindow(window_.get());
      // Placed again with the borders, which a window manager sets once it shows the window.
      if (window_manager_) {
        const Borders borders = wait_for_borders();
        if (borders.top + borders.left + borders.bottom + borders.right > 0)
          placed = place_window(borders);
      }
    }
    if (placed.fitted)
      std::fprintf(stderr,
                   "%s: KORB_SCALE=%d asks for a %dx%d window, larger than the desktop: "
                   "the window is %dx%d\n",
                   options.title.c_str(), *options.scale, kBaseWidth * *options.scale,
                   kBaseHeight * *options.scale, placed.size.w, placed.size.h);
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
    SDL_StartTextInput();  // characters come as text, in the user's keyboard layout
    if (std::string(SDL_GetCurrentVideoDriver()) == "x11")
      install_x11_error_handlers(options.title);
    presenter_->present();
  }

  ~SdlDisplay() override {
    presenter_.reset();  // before the window it draws into
    window_.reset();
  }

  void show(const pc::Frame& frame, RowSpan changed) override { presenter_->show(frame, changed); }

  void present() override { presenter_->present(); }

  void show_panel(const pc::Frame* panel) override { presenter_->show_panel(panel); }

  void toggle_fullscreen() override {
    if (!fullscreen_) {
      enter_fullscreen();
    } else {
      leave_fullscreen();
    }
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
    presenter_->present();
  }

  void set_title(const std::string& title) override {
    SDL_SetWindowTitle(window_.get(), title.c_str());
  }

  std::optional<WindowEvent> poll_event() override {
    SDL_Event event;
    while (pending_.empty() && SDL_PollEvent(&event)) translate(event);
    if (pending_.empty()) return std::nullopt;
    const WindowEvent next = pending_.front();
    pending_.pop_front();
    return next;
  }

  void wait_event(std::chrono::milliseconds timeout) override {
    // Looks every few milliseconds rather than blocking in SDL_WaitEventTimeout: while that
    // blocks, an event that another thread posts (SDL's audio does) makes SDL send a wake-up
    // to the window over a connection of its own, and one still in flight when the window
    // goes ends the process with Xlib's default error handler.
    constexpr Uint32 kLookMs = 10;
    for (Uint32 waited = 0; pending_.empty(); waited += kLookMs) {
      SDL_PumpEvents();
      if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
      if (waited >= Uint32(timeout.count())) return;
      SDL_Delay(kLookMs);
    }
  }

  void discard_keys() override {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    std::erase_if(pending_, [](const WindowEvent& e) {
      return e.type == WindowEvent::Type::key || e.type == WindowEvent::Type::text;
    });
  }

 private:
  int display_index() const { return std::max(0, SDL_GetWindowDisplayIndex(window_.get())); }

  // Sizes and centres the window in the usable desktop (without panels), borders included.
  WindowSize place_window(const Borders& borders) {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display_index(), &area) != 0)
      area = {0, 0, kBaseWidth * 2, kBaseHeight * 2};
    const Rect usable{area.x, area.y, area.w, area.h};
    const WindowSize size = window_size(options_.scale, usable, borders);
    const Rect r = centred_window(usable, size.size, borders);
    SDL_SetWindowSize(window_.get(), r.w, r.h);
    SDL_SetWindowPosition(window_.get(), r.x, r.y);
    return size;
  }

  Borders wait_for_borders() {
    Borders b;
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < kBordersWaitMs) {
      SDL_PumpEvents();
      if (SDL_GetWindowBordersSize(window_.get(), &b.top, &b.left, &b.bottom, &b.right) != 0)
        return {};
      if (b.top + b.left + b.bottom + b.right > 0) return b;
      SDL_Delay(5);
    }
    return b;
  }

  void enter_fullscreen() {
    // Where the window was, to put it back there: window managers do not always, and
    // without one nobody does.
    if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_SHOWN) != 0) {
      Rect r;
      SDL_GetWindowPosition(window_.get(), &r.x, &r.y);
      SDL_GetWindowSize(window_.get(), &r.w, &r.h);
      windowed_ = r;
    }
    if (window_manager_) {
      SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      // Without a window manager nobody would make the window fill the screen (SDL takes it
      // as done all the same): it is moved and sized to the screen itself.
      SDL_Rect screen{};
      if (SDL_GetDisplayBounds(display_index(), &screen) == 0) {
        SDL_SetWindowPosition(window_.get(), screen.x, screen.y);
        SDL_SetWindowSize(window_.get(), screen.w, screen.h);
        SDL_RaiseWindow(window_.get());
      }
    }
    fullscreen_ = true;
  }

  void leave_fullscreen() {
    if (window_manager_) SDL_SetWindowFullscreen(window_.get(), 0);
    fullscreen_ = false;
    if (windowed_) {
      SDL_SetWindowSize(window_.get(), windowed_->w, windowed_->h);
      SDL_SetWindowPosition(window_.get(), windowed_->x, windowed_->y);
    } else {
      // Started fullscreen: placed as a new window would be.
      place_window(window_manager_ ? wait_for_borders() : Borders{});
    }
  }
  // Queues the window events that one SDL event makes (a text event may carry several
  // characters).
  void translate(const SDL_Event& event) {
    using Type = WindowEvent::Type;
    switch (event.type) {
      case SDL_QUIT:
        pending_.push_back({Type::close, {}});
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            pending_.push_back({Type::close, {}});
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            pending_.push_back({Type::hidden, {}});
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            pending_.push_back({Type::shown, {}});
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            pending_.push_back({Type::redraw, {}});
            break;
          default:
            break;  // focus, pointer, moves: the picture stays as it is
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        presenter_->contents_lost();
        pending_.push_back({Type::redraw, {}});
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& sym = event.key.keysym;
        pending_.push_back({Type::key, KeyPress{key_for(sym.sym), 0, (sym.mod & KMOD_ALT) != 0},
                            event.key.repeat != 0});
        break;
      }
      case SDL_TEXTINPUT: {
        // Left Alt only: AltGr, which types characters on many layouts, may report as right Alt.
        const bool alt = (SDL_GetModState() & KMOD_LALT) != 0;
        for (const char* p = event.text.text; *p != '\0'; ++p) {
          const auto byte = static_cast<unsigned char>(*p);
          if (byte >= 0x80) continue;  // part of a character beyond ASCII
          pending_.push_back({Type::text, KeyPress{Key::character, byte, alt}});
        }
        break;
      }
      default:
        break;
    }
  }

  WindowOptions options_;
  SdlVideo video_;  // outlives the window and what draws into it
  WindowPtr window_;
  std::unique_ptr<Presenter> presenter_;
  bool window_manager_ = true;
  bool fullscreen_ = false;
  std::optional<Rect> windowed_;  // the window's place before it went fullscreen
  std::deque<WindowEvent> pending_;
};

}  // namespace

std::unique_ptr<Display> open_sdl_display(const WindowOptions& options) {
  return std::make_unique<SdlDisplay>(options);
}

}  // namespace host
