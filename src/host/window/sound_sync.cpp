#include "host/window/sound_sync.h"

#include <algorithm>

#include "host/window/volume.h"

namespace host {

namespace {

constexpr std::chrono::microseconds kStep{500};  // a correction per frame, when one is due

bool heard(const pc::Sound& sound) {
  return std::any_of(sound.samples, sound.samples + 2 * sound.frames,
                     [](int16_t s) { return s != 0; });
}

}  // namespace

void SoundSync::take(const pc::Sound& sound) {
  if (lost_ || sound.frames == 0) return;
  rate_ = sound.rate;
  if (!playing_) {
    if (!heard(sound)) return;
    playing_ = true;
    queue_silence(std::max(0.0, target_ms_ - 1000.0 * double(sound.frames) / sound.rate));
    if (lost_) return;
  }
  queue(sound.samples, sound.frames);
}

void SoundSync::restart() {
  if (!playing_) return;
  // Only a queue that ran dry (or all but) is topped up at once: then the device plays
  // silence anyway. One that held out keeps every sample, and the pacing's correction
  // brings it back to its amount.
  const double queued = queued_ms();
  if (queued < kBandMs) queue_silence(target_ms_ - queued);
}

std::chrono::nanoseconds SoundSync::correction() const {
  if (!playing_) return {};
  const double queued = queued_ms();
  if (queued > target_ms_ + kSlackMs)
    return std::chrono::nanoseconds(int64_t((queued - target_ms_) * 1e6));
  if (queued > target_ms_ + kBandMs) return kStep;
  if (queued < target_ms_ - kBandMs) return -kStep;
  return {};
}

void SoundSync::set_paused(bool paused) {
  if (playing_) output_.set_paused(paused);
}

double SoundSync::queued_ms() const {
  return rate_ == 0 ? 0 : double(output_.queued_frames()) * 1000 / rate_;
}

void SoundSync::queue_silence(double ms) {
  scratch_.assign(2 * size_t(ms * rate_ / 1000), 0);
  if (!output_.queue(scratch_.data(), scratch_.size() / 2, rate_)) lost_ = true, playing_ = false;
}

void SoundSync::queue(const int16_t* samples, size_t frames) {
  scratch_.assign(samples, samples + 2 * frames);
  apply_volume(scratch_.data(), scratch_.size(), volume_);
  if (!output_.queue(scratch_.data(), frames, rate_)) lost_ = true, playing_ = false;
}

}  // namespace host
