// One GF1 voice: plays signed 8-bit bytes from DRAM at a rate in Hz with linear
// interpolation, a ramped linear volume and a 16-step pan.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ultrasound/dram.h"

namespace ultrasound {

// The output rate as an exact fraction: 617400 / voices is not always a whole number of Hz.
struct SampleRate {
  uint32_t num = 44100;
  uint32_t den = 1;
  double hz() const { return double(num) / den; }
  bool operator==(const SampleRate&) const = default;
};

inline constexpr uint16_t kMaxVolume = 511;
inline constexpr uint8_t kMaxPan = 15;
inline constexpr uint8_t kCentrePan = 7;
inline constexpr uint8_t kFastestRamp = 63;
// The card's output gain in 1/65536 units (0.675), applied in every voice's side gains: the
// card saturates what the voices add up to into 16 bits. One voice at full volume on one side
// fills two thirds of the output; music rarely lines its voices up at full volume, and the
// loudest module of Debian's tecnoballz-data peaks 2 dB under full scale at the show's master
// volume (build/module_levels_timing measures it).
inline constexpr int32_t kOutputGain = 44237;

class Voice {
 public:
  // Addresses and rates are clamped to these so the 32.32 position can never overflow; both
  // lie far beyond anything the 1 MB DRAM can use.
  static constexpr uint32_t kAddressLimit = 1u << 24;
  static constexpr uint32_t kMaxFrequency = 1u << 24;

  // Plays [begin, end) once, or with loop set goes on from loop_start at end.
  void start(uint32_t begin, uint32_t loop_start, uint32_t end, bool loop);
  // Silent at once; the position stays where it was.
  void stop() {
    playing_ = false;
    tail_frames_ = 0;
  }
  // Stops like stop(), but what the voice last added to the mix fades to zero over
  // kDeclickFrames, so that cutting a sounding note (a new note on the voice) does not click.
  void cut();
  static constexpr int32_t kDeclickFrames = 64;  // about 1.5 ms at 44100 Hz
  bool fading_out() const { return tail_frames_ > 0; }
  void set_frequency(uint32_t hz);
  void set_output_rate(SampleRate rate);
  // 0 full left, 7 centre, 15 full right; larger values act as 15.
  void set_pan(uint8_t pan);
  // Moves the volume linearly towards target (0..511) one small step per output sample. Rate
  // 63 covers the whole range in 1 ms, rate r in 63/r ms; 0 acts as 1 and above 63 as 63.
  void ramp_to(uint16_t target, uint8_t rate);

  bool playing() const { return playing_; }
  bool ramping() const { return volume_ != target_; }
  uint8_t pan() const { return pan_; }
  // Current volume 0..511 (its fractional part dropped).
  uint16_t volume() const { return uint16_t(volume_ >> 16); }
  // Current address (its fractional part dropped).
  uint32_t position() const { return uint32_t(pos_ >> 32); }
  bool looping() const { return loop_; }
  uint32_t loop_start() const { return uint32_t(loop_start_ >> 32); }
  uint32_t end() const { return uint32_t(end_ >> 32); }
  uint32_t frequency() const { return hz_; }

  // Adds `frames` stereo frames to acc (left, right interleaved). One voice at full volume
  // panned to one side adds 32768 * byte / 128 times the output gain.
  void mix(const Dram& dram, int32_t* acc, size_t frames);

 private:
  void update_step();
  void update_gains();
  void advance_ramp(size_t frames);
  size_t ramp_frames_left() const;
  template <bool kChecked, bool kRamp, bool kLastStep>
  void mix_run(const Dram& dram, int32_t* acc, size_t frames, int32_t next);
  // mix_run with or without the volume ramp.
  template <bool kChecked, bool kLastStep>
  void mix_frames(const Dram& dram, int32_t* acc, size_t frames, int32_t next);
  void mix_tail(int32_t* acc, size_t frames);

  bool playing_ = false;
  bool loop_ = false;
  uint64_t pos_ = 0;  // 32.32 fixed point
  uint64_t loop_start_ = 0;
  uint64_t end_ = 0;
  uint64_t step_ = 0;  // position advance per output frame
  uint32_t hz_ = 0;
  SampleRate rate_;
  uint8_t pan_ = kCentrePan;
  // Volume in 1/65536 units of the 0..511 scale.
  int32_t volume_ = 0;
  int32_t target_ = 0;
  uint8_t ramp_rate_ = kFastestRamp;
  int32_t ramp_step_ = 1;  // volume change per output frame, always > 0
  // Per side: volume times pan gain, 1 << 15 being unity.
  int32_t gain_left_ = 0;
  int32_t gain_right_ = 0;
  // What the last mixed frame added per side, and the fading remainder of a cut note.
  int32_t last_left_ = 0, last_right_ = 0;
  int32_t tail_left_ = 0, tail_right_ = 0;
  int32_t tail_frames_ = 0;
};

}  // namespace ultrasound
