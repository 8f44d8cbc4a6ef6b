// The default audio device, fed from SDL's audio thread by an audio source (the emulated
// sound card, whose timer handler, the music player, then runs on that thread).
#pragma once

#include <cstdint>
#include <string>

#include "host/common/audio_source.h"

namespace host {

class AudioDevice {
 public:
  // Opens the default output at the source's rate, stereo, with buffers of about 20 ms and
  // starts it; ok() is false (with error()) when there is no audio output to open.
  explicit AudioDevice(AudioSource& source);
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
