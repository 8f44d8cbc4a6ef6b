// The default audio device, fed by the emulated sound card from SDL's audio thread. The
// card's timer handler (the music player) runs there, inside the mixer, under the card's lock.
#pragma once

#include <cstdint>
#include <string>

namespace host {

class AudioDevice {
 public:
  // Opens the default output at 44100 Hz stereo with buffers of about 20 ms and starts it;
  // ok() is false (with error()) when there is no audio output to open.
  AudioDevice();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool ok() const { return device_ != 0; }
  const std::string& error() const { return error_; }

 private:
  uint32_t device_ = 0;
  std::string error_;
};

}  // namespace host
