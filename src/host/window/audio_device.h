// The default audio output through SDL, opened when the first sound is queued: the window
// queues the card's output to it from the program's thread (SoundSync), and SDL's audio
// thread only plays what is queued.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/window/sound_sync.h"

namespace host {

class AudioDevice final : public SoundOutput {
 public:
  // unheard(reason) is told once when there is no device to open (or use_device is false);
  // the sound then goes nowhere.
  AudioDevice(bool use_device, std::function<void(const std::string&)> unheard);
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool queue(const int16_t* samples, size_t frames, uint32_t rate) override;
  size_t queued_frames() const override;
  void set_paused(bool paused) override;

 private:
  // Opens the default output at rate, stereo; an error text when it cannot.
  std::string open(uint32_t rate);

  bool use_device_;
  std::function<void(const std::string&)> unheard_;
  bool tried_ = false;
  uint32_t device_ = 0;
  bool subsystem_ = false;
};

}  // namespace host
