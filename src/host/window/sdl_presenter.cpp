#include "host/window/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/common/errors.h"
#include "host/common/scaler.h"

namespace host {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw HostError(what + ": " + SDL_GetError());
}

struct SdlDeleter {
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
};
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;

// Whether the renderer draws on a GPU: an OpenGL renderer can be Mesa's software rasterizers.
bool on_gpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_ACCELERATED) == 0) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return true;
  // The renderer's context is current once it is made.
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return true;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (name == nullptr) return true;
  for (const char* software :
       {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
    if (std::strstr(name, software) != nullptr) return false;
  return true;
}

// A texture the CPU writes, drawn by nearest neighbour.
TexturePtr streaming_texture(SDL_Renderer* renderer, int width, int height, const char* what) {
  TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!texture) fail(std::string("cannot create ") + what);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
  return texture;
}

// Uploads the changed rows into a texture of the picture's size; on the GPU, scales them by
// nearest neighbour into a texture of whole multiples and that linearly into the window.
class GpuPresenter final : public Presenter {
 public:
  explicit GpuPresenter(RendererPtr renderer) : renderer_(std::move(renderer)) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    present();
  }

  void show(const pc::Frame& frame, RowSpan changed) override {
    if (frame.width <= 0 || frame.height <= 0) return present();
    if (!picture_ || frame.width != size_.w || frame.height != size_.h) {
      picture_ =
          streaming_texture(renderer_.get(), frame.width, frame.height, "the screen texture");
      size_ = {frame.width, frame.height};
      changed = {0, frame.height};
    }
    if (!changed.empty()) {
      const int pitch = frame.width * 4;
      const SDL_Rect rows{0, changed.first, frame.width, changed.end - changed.first};
      SDL_UpdateTexture(picture_.get(), &rows, frame.rgba.data() + size_t(changed.first) * pitch,
                        pitch);
      prescaled_ready_ = false;
    }
    upload_panel();
    present();
  }

  void present() override {
    SDL_RenderClear(renderer_.get());
    if (picture_) draw();
    if (panel_) draw_panel();
    SDL_RenderPresent(renderer_.get());
  }

  void show_panel(const pc::Frame* panel) override {
    panel_frame_ = panel != nullptr && panel->width > 0 && panel->height > 0 ? panel : nullptr;
    upload_panel();
    present();
  }

  void contents_lost() override { prescaled_ready_ = false; }

 private:
  void draw() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    const ScalePlan plan = plan_scale(size_.w, size_.h, width, height);
    const SDL_Rect dest{plan.dest.x, plan.dest.y, plan.dest.w, plan.dest.h};
    if (!plan.smooth || !SDL_RenderTargetSupported(renderer_.get())) {
      SDL_RenderCopy(renderer_.get(), picture_.get(), nullptr, &dest);
      return;
    }
    const Size prescaled = plan.prescaled(size_.w, size_.h);
    if (!prescaled_ || prescaled != prescaled_size_) {
      prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_TARGET, prescaled.w, prescaled.h));
      if (!prescaled_) fail("cannot create the scaling texture");
      SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
      prescaled_size_ = prescaled;
      prescaled_ready_ = false;
    }
    if (!prescaled_ready_) {
      SDL_SetRenderTarget(renderer_.get(), prescaled_.get());
      SDL_RenderCopy(renderer_.get(), picture_.get(), nullptr, nullptr);
      SDL_SetRenderTarget(renderer_.get(), nullptr);
      prescaled_ready_ = true;
    }
    SDL_RenderCopy(renderer_.get(), prescaled_.get(), nullptr, &dest);
  }

  void upload_panel() {
    if (panel_frame_ == nullptr) {
      panel_.reset();
      return;
    }
    const pc::Frame& panel = *panel_frame_;
    if (!panel_ || panel.width != panel_size_.w || panel.height != panel_size_.h) {
      panel_ = streaming_texture(renderer_.get(), panel.width, panel.height, "the panel's texture");
      panel_size_ = {panel.width, panel.height};
    }
    SDL_UpdateTexture(panel_.get(), nullptr, panel.rgba.data(), panel.width * 4);
  }

  void draw_panel() {
    Size out;
    SDL_GetRendererOutputSize(renderer_.get(), &out.w, &out.h);
    const PanelPlace place = place_panel(panel_size_, out);
    // Clipped where the output is smaller than the panel: its top left part shows.
    const SDL_Rect source{0, 0, place.rect.w / place.scale, place.rect.h / place.scale};
    const SDL_Rect dest{place.rect.x, place.rect.y, source.w * place.scale, source.h * place.scale};
    SDL_RenderCopy(renderer_.get(), panel_.get(), &source, &dest);
  }

  RendererPtr renderer_;
  TexturePtr picture_;
  Size size_;
  TexturePtr prescaled_;  // the picture at whole multiples, by nearest neighbour
  Size prescaled_size_;
  bool prescaled_ready_ = false;
  const pc::Frame* panel_frame_ = nullptr;  // the panel shown over the picture, if any
  TexturePtr panel_;
  Size panel_size_;
};

// Scales the changed rows on the CPU into the window's own pixels (shared memory with the X
// server where it has it) and sends only those rows.
class CpuPresenter final : public Presenter {
 public:
  explicit CpuPresenter(SDL_Window* window) : window_(window) { present(); }

  void show(const pc::Frame& frame, RowSpan changed) override {
    frame_ = &frame;
    draw(changed, false);
  }

  void present() override { draw({}, true); }

  void show_panel(const pc::Frame* panel) override {
    const bool gone = panel_ != nullptr && panel == nullptr;
    panel_ = panel != nullptr && panel->width > 0 && panel->height > 0 ? panel : nullptr;
    // Gone: the picture beneath it again; else only the panel changed.
    draw({}, gone, !gone);
  }

 private:
  // The picture's rows in `changed` (all with `everything`), and the panel over it (it may
  // have changed with the picture); with panel_only, the panel alone.
  void draw(RowSpan changed, bool everything, bool panel_only = false) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) fail("cannot draw into the window");
    if (surface != surface_ || surface->w != out_.w || surface->h != out_.h) {
      surface_ = surface;
      out_ = {surface->w, surface->h};
      everything = true;
    }
    // The scaler writes 32-bit pixels; a window of another depth gets them through a copy.
    SDL_Surface* target = surface;
    if (surface->format->BytesPerPixel != 4) {
      if (!shadow_ || shadow_->w != out_.w || shadow_->h != out_.h) {
        shadow_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, out_.w, out_.h, 32, SDL_PIXELFORMAT_XRGB8888));
        if (!shadow_) fail("cannot draw into the window");
      }
      target = shadow_.get();
    }
    RowSpan rows{0, out_.h};
    Rect area{0, 0, out_.w, out_.h};
    if (panel_only) {
      rows = {};
    } else if (frame_ == nullptr || frame_->width <= 0 || frame_->height <= 0) {
      SDL_FillRect(target, nullptr, 0);
    } else {
      if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
      const SDL_PixelFormat& f = *target->format;
      const ScalePlan plan = plan_scale(frame_->width, frame_->height, out_.w, out_.h);
      rows = scaler_.draw(*frame_, changed, plan, out_, {f.Rshift, f.Gshift, f.Bshift},
                          static_cast<uint8_t*>(target->pixels), target->pitch, everything);
      if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
      if (!everything) area = {plan.dest.x, rows.first, plan.dest.w, rows.end - rows.first};
    }
    SDL_Rect rects[2];
    int count = 0;
    if (!rows.empty()) rects[count++] = {area.x, area.y, area.w, area.h};
    if (panel_) {
      const Rect p = draw_panel(target);
      if (p.w > 0 && p.h > 0) rects[count++] = {p.x, p.y, p.w, p.h};
    }
    if (count == 0) return;
    for (int i = 0; i < count && target != surface; ++i) {
      SDL_Rect to = rects[i];
      SDL_BlitSurface(target, &rects[i], surface, &to);
    }
    SDL_UpdateWindowSurfaceRects(window_, rects, count);
  }

  // Draws the panel into target at its place; returns the part of the output drawn.
  Rect draw_panel(SDL_Surface* target) {
    const PanelPlace place = place_panel({panel_->width, panel_->height}, out_);
    const Rect& r = place.rect;
    if (r.w <= 0 || r.h <= 0) return {};
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    const SDL_PixelFormat& f = *target->format;
    const int k = place.scale;
    for (int y = 0; y < r.h; ++y) {
      const uint8_t* src = panel_->rgba.data() + size_t(y / k) * size_t(panel_->width) * 4;
      auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                              size_t(r.y + y) * size_t(target->pitch)) +
                  r.x;
      const auto pixel = [&](const uint8_t* p) {
        return uint32_t(p[0]) << f.Rshift | uint32_t(p[1]) << f.Gshift | uint32_t(p[2]) << f.Bshift;
      };
      if (k == 1) {
        for (int x = 0; x < r.w; ++x) dst[x] = pixel(src + 4 * x);
        continue;
      }
      for (int x = 0; x < r.w; x += k, src += 4) {
        const uint32_t p = pixel(src);
        for (int i = 0; i < k && x + i < r.w; ++i) dst[x + i] = p;
      }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return r;
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the window's, as last seen
  Size out_;
  SurfacePtr shadow_;
  SharpScaler scaler_;
  const pc::Frame* frame_ = nullptr;
  const pc::Frame* panel_ = nullptr;
};

}  // namespace

std::unique_ptr<Presenter> make_presenter(SDL_Window* window, GpuChoice gpu) {
  if (gpu != GpuChoice::never) {
    // No vsync: the host paces by the emulated refresh, not by the monitor's.
    RendererPtr renderer(SDL_CreateRenderer(window, -1, 0));
    if (renderer && (gpu == GpuChoice::always || on_gpu(renderer.get())))
      return std::make_unique<GpuPresenter>(std::move(renderer));
  }
  // The window's own pixels, not a texture that SDL would draw them through.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return std::make_unique<CpuPresenter>(window);
}

}  // namespace host
