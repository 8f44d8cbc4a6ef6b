// How the SDL display puts the picture into its window, sharp-bilinear either way: on the GPU
// through SDL's renderer, or, where the only renderer is a software rasterizer, on the CPU
// straight into the window's pixels.
#pragma once

#include <memory>

#include "host/common/shown_picture.h"
#include "host/window/layout.h"
#include "host/window/window_options.h"
#include "pc/host.h"

struct SDL_Window;

namespace host {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Draws frame, of which only the rows in `changed` differ from the last one, and the panel
  // over it if there is one, and shows them. frame stays as it is until the next show().
  virtual void show(const pc::Frame& frame, RowSpan changed) = 0;
  // Draws the last frame again (the window was exposed or resized).
  virtual void present() = 0;
  // Draws panel over the picture (Display::show_panel); nullptr takes it away.
  virtual void show_panel(const pc::Frame* panel) = 0;
  // What was drawn on the GPU is lost (SDL's render targets were reset).
  virtual void contents_lost() {}
};

// The GPU presenter for window when SDL has a renderer on a GPU for it (or `always`: any
// renderer), else the CPU presenter. Throws HostError when neither can be made.
std::unique_ptr<Presenter> make_presenter(SDL_Window* window, GpuChoice gpu);

}  // namespace host
