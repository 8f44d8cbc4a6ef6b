#include "ultrasound/voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ultrasound {
namespace {

constexpr int kFracBits = 32;
constexpr int32_t kVolumeOne = 1 << 16;  // one step of the 0..511 scale

// Constant-power pan law: the angle goes 0..pi/4 over pans 0..7 and pi/4..pi/2 over 7..15,
// so 7 is the true centre and the loudness stays even across the field. Each entry is the
// side gain (1 << 15 = unity) folded with the card's output gain and the 1/511 of the volume
// scale, ready to multiply a 16.16 volume. With the output gain here, once per voice and side,
// the card's output stage only has to saturate the sum.
struct PanFactors {
  int64_t left;
  int64_t right;
};

const std::array<PanFactors, kMaxPan + 1>& pan_factors() {
  static const auto table = [] {
    std::array<PanFactors, kMaxPan + 1> t{};
    for (int p = 0; p <= kMaxPan; ++p) {
      const double quarter = std::numbers::pi / 4;
      const double angle = p <= kCentrePan
                               ? quarter * p / kCentrePan
                               : quarter + quarter * (p - kCentrePan) / (kMaxPan - kCentrePan);
      const auto factor = [](double gain) {
        return int64_t(std::lround(gain * 32768.0 * kOutputGain / 65536.0)) * (int64_t{1} << 16) /
               kMaxVolume;
      };
      t[p] = {factor(std::cos(angle)), factor(std::sin(angle))};
    }
    return t;
  }();
  return table;
}

// A side's gain (1 << 15 = unity) at a 16.16 volume.
int32_t side_gain(int32_t volume, int64_t factor) {
  return int32_t((int64_t{volume} * factor) >> 32);
}

uint64_t fixed(uint32_t address) {
  return uint64_t{std::min(address, Voice::kAddressLimit)} << kFracBits;
}

}  // namespace

void Voice::start(uint32_t begin, uint32_t loop_start, uint32_t end, bool loop) {
  cut();
  last_left_ = last_right_ = 0;  // the new note has added nothing yet
  pos_ = fixed(begin);
  loop_start_ = fixed(loop_start);
  end_ = fixed(end);
  loop_ = loop;
  playing_ = true;
}

void Voice::cut() {
  if (playing_) {
    tail_left_ = last_left_;
    tail_right_ = last_right_;
    tail_frames_ = kDeclickFrames;
  }
  playing_ = false;
}

void Voice::mix_tail(int32_t* acc, size_t frames) {
  const size_t n = std::min(frames, size_t(tail_frames_));
  for (size_t i = 0; i < n; ++i) {
    const int32_t k = tail_frames_ - int32_t(i);
    acc[2 * i] += tail_left_ * k / kDeclickFrames;
    acc[2 * i + 1] += tail_right_ * k / kDeclickFrames;
  }
  tail_frames_ -= int32_t(n);
}

void Voice::set_frequency(uint32_t hz) {
  hz_ = std::min(hz, kMaxFrequency);
  update_step();
}

void Voice::set_output_rate(SampleRate rate) {
  rate_ = rate;
  update_step();
  ramp_to(uint16_t(target_ >> 16), ramp_rate_);
}

void Voice::update_step() {
  // bytes per frame = hz / (num / den); at most 2^24 * 32 * 2^32 before the division.
  step_ = (uint64_t{hz_} * rate_.den << kFracBits) / rate_.num;
}

void Voice::set_pan(uint8_t pan) {
  pan_ = std::min(pan, kMaxPan);
  update_gains();
}

void Voice::ramp_to(uint16_t target, uint8_t rate) {
  target_ = int32_t{std::min(target, kMaxVolume)} * kVolumeOne;
  ramp_rate_ = std::clamp<uint8_t>(rate, 1, kFastestRamp);
  // 511 steps in 63/rate ms: per frame 511 * rate * 1000 / (63 * frames per second).
  const int64_t per_frame = int64_t{kMaxVolume} * kVolumeOne * 1000 * ramp_rate_ * rate_.den /
                            (int64_t{kFastestRamp} * rate_.num);
  ramp_step_ = int32_t(std::max<int64_t>(per_frame, 1));
}

void Voice::update_gains() {
  const PanFactors& f = pan_factors()[pan_];
  gain_left_ = side_gain(volume_, f.left);
  gain_right_ = side_gain(volume_, f.right);
}

size_t Voice::ramp_frames_left() const {
  const int64_t distance = std::abs(int64_t{target_} - volume_);
  return size_t((distance + ramp_step_ - 1) / ramp_step_);
}

void Voice::advance_ramp(size_t frames) {
  if (!ramping()) return;
  const int64_t move = int64_t{ramp_step_} * int64_t(std::min(frames, ramp_frames_left()));
  volume_ = target_ > volume_ ? int32_t(std::min<int64_t>(volume_ + move, target_))
                              : int32_t(std::max<int64_t>(volume_ - move, target_));
  update_gains();
}

// kLastStep: every frame lies in the last step before the end, [end - 1, end), and
// interpolates from the byte at end - 1 towards `next` (times 256) instead of the byte at end.
template <bool kChecked, bool kRamp, bool kLastStep>
void Voice::mix_run(const Dram& dram, int32_t* acc, size_t frames, int32_t next) {
  const int8_t* mem = dram.samples();
  const uint32_t size = dram.size();
  const auto byte = [&](uint32_t at) -> int32_t {
    if constexpr (kChecked) return at < size ? mem[at] : 0;
    return mem[at];
  };
  uint64_t pos = pos_;
  const uint64_t step = step_;
  int32_t left = gain_left_;
  int32_t right = gain_right_;
  // The ramp works on copies: acc is an int32_t pointer too, so writing through it would
  // otherwise make every member be read back from memory each frame.
  int32_t volume = volume_;
  const int32_t target = target_;
  const int32_t ramp_step = ramp_step_;
  const PanFactors pan = pan_factors()[pan_];
  int32_t s = 0;
  for (size_t i = 0; i < frames; ++i) {
    if constexpr (kRamp) {
      volume += target > volume ? std::min(ramp_step, target - volume)
                                : -std::min(ramp_step, volume - target);
      left = side_gain(volume, pan.left);
      right = side_gain(volume, pan.right);
    }
    const uint32_t at = uint32_t(pos >> kFracBits);
    const int32_t frac = int32_t(uint32_t(pos) >> 17);  // 15 bits
    const int32_t a = byte(at) * 256;
    int32_t b;
    if constexpr (kLastStep) {
      b = next;
    } else {
      b = byte(at + 1) * 256;
    }
    s = a + (((b - a) * frac) >> 15);
    acc[2 * i] += (s * left) >> 15;
    acc[2 * i + 1] += (s * right) >> 15;
    pos += step;
  }
  pos_ = pos;
  if constexpr (kRamp) {
    volume_ = volume;
    gain_left_ = left;
    gain_right_ = right;
  }
  if (frames > 0) {
    last_left_ = (s * left) >> 15;
    last_right_ = (s * right) >> 15;
  }
}

template <bool kChecked, bool kLastStep>
void Voice::mix_frames(const Dram& dram, int32_t* acc, size_t frames, int32_t next) {
  if (ramping()) {
    mix_run<kChecked, true, kLastStep>(dram, acc, frames, next);
  } else {
    mix_run<kChecked, false, kLastStep>(dram, acc, frames, next);
  }
}

void Voice::mix(const Dram& dram, int32_t* acc, size_t frames) {
  if (tail_frames_ > 0) mix_tail(acc, frames);
  constexpr uint64_t kOneByte = uint64_t{1} << kFracBits;
  while (frames > 0 && playing_) {
    const bool wraps = loop_ && loop_start_ < end_;
    if (pos_ >= end_) {
      if (!wraps) {
        // The end of a one-shot sample: fade out from where it stopped, as a cut note does.
        cut();
        mix_tail(acc, frames);
        break;
      }
      pos_ = loop_start_ + (pos_ - end_) % (end_ - loop_start_);
    }
    // Frames up to the next boundary: the last step before the end, or the end. Frames before
    // the last step read at most the byte at end - 1; frames in it interpolate from there
    // towards the loop's first byte when the sample wraps, else towards the byte at end.
    const uint64_t last_step = end_ > kOneByte ? end_ - kOneByte : 0;
    const bool in_last_step = pos_ >= last_step;
    const uint64_t boundary = in_last_step ? end_ : last_step;
    size_t run = frames;
    if (step_ > 0) run = size_t(std::min<uint64_t>(run, (boundary - pos_ + step_ - 1) / step_));
    if (ramping()) run = std::min(run, ramp_frames_left());
    if (in_last_step) {
      const auto at = [&](uint64_t p) {
        const uint32_t a = uint32_t(p >> kFracBits);
        return a < dram.size() ? int32_t{dram.samples()[a]} * 256 : 0;
      };
      const int32_t next = at(wraps ? loop_start_ : end_);
      mix_frames<true, true>(dram, acc, run, next);
    } else if ((end_ >> kFracBits) > dram.size()) {
      mix_frames<true, false>(dram, acc, run, 0);
    } else {
      mix_frames<false, false>(dram, acc, run, 0);
    }
    acc += 2 * run;
    frames -= run;
  }
  advance_ramp(frames);
}

}  // namespace ultrasound
