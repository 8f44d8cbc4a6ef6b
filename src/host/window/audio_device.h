// The sound card's output on the default audio device, fed from SDL's audio thread by an audio
// source (the emulated card, whose timer handler, the music player, then runs on that thread).
// Without a device the card plays on all the same: SDL's dummy output takes its sound at the
// same pace and drops it.
#pragma once

#include <cstdint>
#include <string>

#include "host/common/audio_source.h"
#include "host/window/display.h"

namespace host {

class AudioDevice final : public AudioOutput {
 public:
  // Opens the default output at the source's rate, stereo, with buffers of about 20 ms, at
  // volume percent of the card's level, and starts it; with use_device false, or when there
  // is no device to open, the dummy output instead (heard() is false, error() says why).
  AudioDevice(AudioSource& source, int volume, bool use_device);
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool heard() const { return heard_; }
  const std::string& error() const { return error_; }

  void set_paused(bool paused) override;

 private:
  struct Feed {
    AudioSource* source;
    int volume;
  };
  // Opens the output of the audio driver already chosen; false (with error_) when it cannot.
  bool open_output();

  Feed feed_;
  uint32_t device_ = 0;
  bool subsystem_ = false;
  bool heard_ = false;
  std::string error_;
};

}  // namespace host
