// The sound card's output in step with the virtual clock, for hosts that run on it (the
// recorder, the web page): every output frame due by a virtual time is rendered, in chunks,
// and handed to a sink, none early and none lost.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/common/audio_source.h"

namespace host {

class LockstepAudio {
 public:
  explicit LockstepAudio(AudioSource& source) : source_(source) {}

  // Renders up to elapsed_ns since power-on; sink(samples, frames, first_frame) gets each
  // chunk of interleaved stereo samples and the number of its first frame.
  template <typename Sink>
  void advance_to(int64_t elapsed_ns, Sink&& sink) {
    const uint32_t rate = source_.rate();
    const auto target = uint64_t((__int128(elapsed_ns) * rate) / 1'000'000'000);
    while (done_ < target) {
      const size_t frames = size_t(std::min<uint64_t>(kChunk, target - done_));
      buffer_.resize(frames * 2);
      source_.render(buffer_.data(), frames);
      sink(buffer_.data(), frames, done_);
      done_ += frames;
    }
  }
  uint32_t rate() const { return source_.rate(); }

 private:
  static constexpr size_t kChunk = 4096;  // stereo frames rendered at a time
  AudioSource& source_;
  uint64_t done_ = 0;
  std::vector<int16_t> buffer_;
};

}  // namespace host
