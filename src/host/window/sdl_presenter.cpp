#include "host/window/sdl_presenter.h"

#include <SDL.h>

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
      picture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height));
      if (!picture_) fail("cannot create the screen texture");
      SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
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
    present();
  }

  void present() override {
    SDL_RenderClear(renderer_.get());
    if (picture_) draw();
    SDL_RenderPresent(renderer_.get());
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

  RendererPtr renderer_;
  TexturePtr picture_;
  Size size_;
  TexturePtr prescaled_;  // the picture at whole multiples, by nearest neighbour
  Size prescaled_size_;
  bool prescaled_ready_ = false;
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

 private:
  void draw(RowSpan changed, bool everything) {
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
    if (frame_ == nullptr || frame_->width <= 0 || frame_->height <= 0) {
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
    if (rows.empty()) return;
    const SDL_Rect rect{area.x, area.y, area.w, area.h};
    if (target != surface) {
      SDL_Rect to = rect;
      SDL_BlitSurface(target, &rect, surface, &to);
    }
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the window's, as last seen
  Size out_;
  SurfacePtr shadow_;
  SharpScaler scaler_;
  const pc::Frame* frame_ = nullptr;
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
