// The SDL window that shows composed frames: letterboxed 4:3, sharp pixels.
#pragma once

#include <SDL.h>

#include <memory>

#include "host/window/window_options.h"
#include "pc/host.h"

namespace host {

// The video subsystem for as long as a window may live; throws HostError without a display.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

struct SdlDeleter {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;

class Screen {
 public:
  explicit Screen(const WindowOptions& options);  // throws HostError

  // Uploads frame and presents it.
  void show(const pc::Frame& frame);
  // Presents the last uploaded picture again (after an expose or a resize).
  void present();
  void toggle_fullscreen();

 private:
  SdlVideo video_;  // first member: outlives the window, renderer and texture
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  int texture_width_ = 0;
  int texture_height_ = 0;
};

}  // namespace host
