#pragma once

#include <optional>
#include <string>

namespace host {

// Where the picture is scaled: on the GPU unless the only renderer is a software rasterizer,
// on the GPU through any renderer, or on the CPU.
enum class GpuChoice { automatic, always, never };

struct WindowOptions {
  std::string title = "intro_korb";  // the window's title, and the prefix of its messages
  std::optional<int> scale;          // initial size as a multiple of 640x480; unset: the
                                     // largest 4:3 size the desktop holds
  bool fullscreen = false;
  GpuChoice gpu = GpuChoice::automatic;
  // The emulated clock runs this many times as fast as the wall clock (fast forward); the
  // window then shows at most one picture per refresh period of the wall clock.
  int speed = 1;
  int volume = 100;    // the sound's level, in percent of the card's
  int audio_ms = 40;   // the sound kept queued ahead of the device
};

}  // namespace host
