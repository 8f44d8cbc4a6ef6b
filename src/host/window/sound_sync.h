// The window's sound: the card's output, rendered on the program's thread in step with the
// virtual clock, kept a small and steady amount ahead of the audio device, so that it stays
// the same distance behind the picture however the program's thread is held up. Free of
// SDL, so it can be checked alone.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/host.h"

namespace host {

// Where the sound goes: a queue that an audio device plays from at its own pace.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Queues stereo frames at rate; the first call opens the device. False when there is no
  // device to play them (then nothing is queued, now or later).
  virtual bool queue(const int16_t* samples, size_t frames, uint32_t rate) = 0;
  // Frames queued and not yet taken by the device.
  virtual size_t queued_frames() const = 0;
  // A paused device takes nothing; the queue waits.
  virtual void set_paused(bool paused) = 0;
};

class SoundSync {
 public:
  // How much sound is kept queued unless told otherwise, how far it may stray before the
  // pacing corrects it gently, and how much more before the show waits for the device.
  static constexpr double kTargetMs = 40, kBandMs = 15, kSlackMs = 110;

  // volume: percent of the card's level; target_ms: the sound kept queued.
  SoundSync(SoundOutput& output, int volume, double target_ms = kTargetMs)
      : output_(output), volume_(volume), target_ms_(target_ms) {}

  // The card's sound up to the clock. Nothing reaches the output before the first sound that
  // is heard, so a run without any opens no device; that one follows the steady amount of
  // silence.
  void take(const pc::Sound& sound);
  // The picture went on from now after the program's thread was held up: the device has
  // played the queue meanwhile; if it ran dry it is filled with silence up to the steady
  // amount again.
  void restart();
  // How much later (or, negative, earlier) every next moment of the show should come on the
  // wall clock to keep the queue steady: later as it fills (a device slower than the wall
  // clock), earlier as it drains.
  std::chrono::nanoseconds correction() const;
  // Pauses and resumes the device with the show.
  void set_paused(bool paused);

 private:
  double queued_ms() const;
  void queue_silence(double ms);
  void queue(const int16_t* samples, size_t frames);

  SoundOutput& output_;
  int volume_;
  double target_ms_;
  bool playing_ = false;  // the device is open and takes the sound
  bool lost_ = false;     // there is no device
  uint32_t rate_ = 0;
  std::vector<int16_t> scratch_;
};

}  // namespace host
