#include "host/window/sdl_display.h"

#include <SDL.h>

#include <deque>
#include <string>

#include "host/common/errors.h"
#include "host/window/layout.h"
#include "host/window/x11_errors.h"

namespace host {

namespace {

constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;

[[noreturn]] void fail(const std::string& what) {
  throw HostError(what + ": " + SDL_GetError());
}

struct SdlDeleter {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;

// The video subsystem for as long as a window may live.
class SdlVideo {
 public:
  SdlVideo() {
    // Stop signals belong to the host's own handlers, not to SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("no display");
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

class SdlDisplay final : public Display {
 public:
  explicit SdlDisplay(const WindowOptions& options) {
    const Uint32 fullscreen = options.fullscreen ? Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | fullscreen;
    window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, kBaseWidth * options.scale,
                                   kBaseHeight * options.scale, flags));
    if (!window_) fail("no display");
    // No vsync: the host paces by the emulated refresh, not by the monitor's.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) fail("no display");
    SDL_ShowCursor(options.fullscreen ? SDL_DISABLE : SDL_ENABLE);
    SDL_StartTextInput();  // characters come as text, in the user's keyboard layout
    if (std::string(SDL_GetCurrentVideoDriver()) == "x11")
      install_x11_error_handlers(options.title);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
  }

  void show(const pc::Frame& frame) override {
    if (frame.width <= 0 || frame.height <= 0) return present();
    if (!texture_ || frame.width != texture_width_ || frame.height != texture_height_) {
      texture_.reset();
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // read when a texture is created
      texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height));
      if (!texture_) fail("cannot create the screen texture");
      texture_width_ = frame.width;
      texture_height_ = frame.height;
    }
    SDL_UpdateTexture(texture_.get(), nullptr, frame.rgba.data(), frame.width * 4);
    present();
  }

  void present() override {
    SDL_RenderClear(renderer_.get());
    if (texture_) {
      int width = 0, height = 0;
      SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
      const Rect r = fit_4_3(width, height);
      const SDL_Rect dest{r.x, r.y, r.w, r.h};
      SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dest);
    }
    SDL_RenderPresent(renderer_.get());
  }

  void toggle_fullscreen() override {
    const bool to_full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) == 0;
    SDL_SetWindowFullscreen(window_.get(), to_full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(to_full ? SDL_DISABLE : SDL_ENABLE);
    present();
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
    if (pending_.empty()) SDL_WaitEventTimeout(nullptr, int(timeout.count()));
  }

  void discard_keys() override {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    std::erase_if(pending_, [](const WindowEvent& e) {
      return e.type == WindowEvent::Type::key || e.type == WindowEvent::Type::text;
    });
  }

 private:
  // Queues the window events that one SDL event makes (a text event may carry several
  // characters).
  void translate(const SDL_Event& event) {
    using Type = WindowEvent::Type;
    switch (event.type) {
      case SDL_QUIT:
        pending_.push_back({Type::close, {}});
        break;
      case SDL_WINDOWEVENT:
        pending_.push_back(
            {event.window.event == SDL_WINDOWEVENT_CLOSE ? Type::close : Type::redraw, {}});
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

  SdlVideo video_;  // first member: outlives the window, renderer and texture
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  int texture_width_ = 0;
  int texture_height_ = 0;
  std::deque<WindowEvent> pending_;
};

}  // namespace

std::unique_ptr<Display> open_sdl_display(const WindowOptions& options) {
  return std::make_unique<SdlDisplay>(options);
}

}  // namespace host
