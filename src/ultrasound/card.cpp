#include "ultrasound/card.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace ultrasound {
namespace {

// Frames mixed at a time between timer events; small enough to keep the mix buffer in cache.
constexpr size_t kBlockFrames = 256;

bool valid_voice_count(int voices) {
  return voices >= kMinVoices && voices <= kMaxVoices;
}

int16_t clamp16(int32_t v) {
  return int16_t(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                     std::numeric_limits<int16_t>::max()));
}

}  // namespace

SampleRate output_rate_for(int voices) {
  if (voices <= kPowerOnVoices) return {44100, 1};
  return {617400, uint32_t(std::min(voices, kMaxVoices))};
}

void Card::power_on(const CardSettings& settings) {
  settings_ = settings;
  dram_ = Dram(settings.dram_bytes);
  settings_.dram_bytes = dram_.size();
  voices_ = {};
  allocated_ = {};
  open_ = false;
  timer1_ = {};
  timer1_started_ = false;
  timer2_running_ = false;
  handler_ = nullptr;
  clock_ = 0;
  muted_ = 0;
  scopes_.clear();
  scopes_.shrink_to_fit();
  set_active_voices(kPowerOnVoices);
}

void Card::set_active_voices(int voices) {
  active_voices_ = voices;
  rate_ = output_rate_for(voices);
  for (Voice& v : voices_) v.set_output_rate(rate_);
}

bool Card::open(int voices) {
  if (!reset_voices(voices)) return false;
  dram_.release_all();
  open_ = true;
  return true;
}

bool Card::reset_voices(int voices) {
  if (!valid_voice_count(voices)) return false;
  silence();
  allocated_ = {};
  set_active_voices(voices);
  return true;
}

void Card::silence() {
  for (Voice& v : voices_) v.stop();
  timer1_.running = false;
  timer2_running_ = false;
}

void Card::close() {
  silence();
  allocated_ = {};
  open_ = false;
}

uint32_t Card::output_rate() const {
  return uint32_t((uint64_t{rate_.num} + rate_.den / 2) / rate_.den);
}

Voice* Card::voice(int number) {
  if (number < 0 || number >= active_voices_) return nullptr;
  return &voices_[size_t(number)];
}

bool Card::allocate_voice(int& voice) {
  if (voice == -1) {
    for (int v = 0; v < active_voices_; ++v) {
      if (!allocated_[size_t(v)]) {
        allocated_[size_t(v)] = true;
        voice = v;
        return true;
      }
    }
    return false;
  }
  if (voice < 0 || voice >= active_voices_ || allocated_[size_t(voice)]) return false;
  allocated_[size_t(voice)] = true;
  return true;
}

void Card::free_voice(int voice) {
  if (voice < 0 || voice >= active_voices_) return;
  allocated_[size_t(voice)] = false;
  voices_[size_t(voice)].stop();
}

bool Card::start_timer(int timer, uint8_t count) {
  if (timer == 2) {
    timer2_running_ = true;
    return true;
  }
  if (timer != 1) return false;
  timer1_ = {.running = true, .ticks = count == 0 ? 256u : count, .start = clock_};
  timer1_started_ = true;
  schedule_next_expiry();
  return true;
}

bool Card::stop_timer(int timer) {
  if (timer == 2) {
    timer2_running_ = false;
    return true;
  }
  if (timer != 1) return false;
  timer1_.running = false;
  return true;
}

bool Card::timer_running(int timer) const {
  return timer == 1 ? timer1_.running : timer == 2 && timer2_running_;
}

Card::TimerHandler Card::exchange_timer1_handler(TimerHandler handler) {
  return std::exchange(handler_, handler);
}

void Card::schedule_next_expiry() {
  // Expiry k is at k * ticks * 80 us = k * ticks * 80 * num / (den * 10^6) frames; ceil gives
  // the first frame at or after it. At most 256 * 80 * 617400 per expiry, so 64 bits last
  // for over a billion expiries.
  const uint64_t k = timer1_.expiries + 1;
  const uint64_t numerator = k * timer1_.ticks * kTimer1TickMicroseconds * rate_.num;
  const uint64_t denominator = uint64_t{rate_.den} * 1'000'000;
  timer1_.next = timer1_.start + (numerator + denominator - 1) / denominator;
}

void Card::run_due_timer() {
  while (timer1_.running && timer1_.next <= clock_) {
    ++timer1_.expiries;
    schedule_next_expiry();
    // The handler may restart or stop the timer; its schedule then replaces this one.
    if (handler_ != nullptr) handler_();
  }
}

void Card::render(int16_t* out, size_t frames) {
  if (out == nullptr) return;
  std::array<int32_t, 2 * kBlockFrames> acc;
  while (frames > 0) {
    run_due_timer();
    size_t n = std::min(frames, kBlockFrames);
    if (timer1_.running) n = size_t(std::min<uint64_t>(n, timer1_.next - clock_));
    std::fill_n(acc.begin(), 2 * n, 0);
    if (muted_ == 0 && scopes_.empty()) {
      mix_voices(acc.data(), n);
    } else {
      mix_voices_apart(acc.data(), n);
    }
    // The voices' gains hold the output gain (voice.h). Their sum can be far more than the
    // output holds: it saturates, never wraps.
    for (size_t i = 0; i < 2 * n; ++i) out[i] = clamp16(acc[i]);
    out += 2 * n;
    frames -= n;
    clock_ += n;
  }
}

void Card::mix_voices(int32_t* acc, size_t n) {
  for (int v = 0; v < active_voices_; ++v) {
    Voice& voice = voices_[size_t(v)];
    // A stopped voice still ramps its volume, silently, and a cut one fades out.
    if (voice.playing() || voice.ramping() || voice.fading_out()) voice.mix(dram_, acc, n);
  }
}

void Card::mix_voices_apart(int32_t* acc, size_t n) {
  // Integer sums: a voice mixed alone and then added gives the very same mix.
  std::array<int32_t, 2 * kBlockFrames> own;
  for (int v = 0; v < active_voices_; ++v) {
    Voice& voice = voices_[size_t(v)];
    const bool sounds = voice.playing() || voice.ramping() || voice.fading_out();
    if (sounds) {
      std::fill_n(own.begin(), 2 * n, 0);
      voice.mix(dram_, own.data(), n);
      if ((muted_ >> v & 1) == 0)
        for (size_t i = 0; i < 2 * n; ++i) acc[i] += own[i];
    }
    if (scopes_.empty()) continue;
    int16_t* ring = scopes_.data() + size_t(v) * 2 * kScopeFrames;
    for (size_t i = 0; i < n; ++i) {
      const size_t at = 2 * size_t((clock_ + i) % kScopeFrames);
      ring[at] = sounds ? clamp16(own[2 * i]) : 0;
      ring[at + 1] = sounds ? clamp16(own[2 * i + 1]) : 0;
    }
  }
}

void Card::keep_scopes(bool on) {
  if (on == keeping_scopes()) return;
  if (on) {
    scopes_.assign(size_t(kMaxVoices) * 2 * kScopeFrames, 0);
  } else {
    scopes_.clear();
    scopes_.shrink_to_fit();
  }
}

std::vector<int16_t> Card::render(size_t frames) {
  std::vector<int16_t> out(2 * frames);
  render(out.data(), frames);
  return out;
}

Card& card() {
  static Card instance;
  return instance;
}

}  // namespace ultrasound
