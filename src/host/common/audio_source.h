// The sound card's side of the seam: a host pulls the card's output through this and
// decides where it goes (an audio device, a WAV file, nowhere).
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Output frames per second.
  virtual uint32_t rate() const = 0;
  // The next `frames` stereo frames, left and right interleaved. Safe to call from another
  // thread than the program's (an audio device's callback).
  virtual void render(int16_t* out, size_t frames) = 0;
};

}  // namespace host
