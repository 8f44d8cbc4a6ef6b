#include "host/window/screen.h"

#include <string>

#include "host/common/run.h"
#include "host/window/pacing.h"

namespace host {

namespace {

constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;

[[noreturn]] void fail(const std::string& what) {
  throw HostError(what + ": " + SDL_GetError());
}

}  // namespace

SdlVideo::SdlVideo() {
  // Stop signals belong to the host's own handlers, not to SDL's quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("no display");
  // Without a window system SDL falls back to drivers that show nothing; unless asked for
  // by name, that is no display.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw HostError("no display: no window system found (DISPLAY and WAYLAND_DISPLAY unset?)");
  }
}

SdlVideo::~SdlVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Screen::Screen(const WindowOptions& options) {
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
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderPresent(renderer_.get());
}

void Screen::show(const pc::Frame& frame) {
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

void Screen::present() {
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

void Screen::toggle_fullscreen() {
  const bool to_full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) == 0;
  SDL_SetWindowFullscreen(window_.get(), to_full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(to_full ? SDL_DISABLE : SDL_ENABLE);
  present();
}

}  // namespace host
