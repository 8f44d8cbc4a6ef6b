/*
 * Builds a copy of the card for inspection. It fills in the card-wide fields, then adds one entry
 * per active voice in number order, with that voice's scope put oldest first while scopes are
 * kept.
 */
#include <utility>

#include "ultrasound/card.h"

namespace ultrasound {

inspect::CardView Card::view() const {
  inspect::CardView c;
  c.output_rate = output_rate();
  c.active_voices = active_voices_;
  c.timer_running = timer1_.running;
  c.timer_ticks = timer1_.ticks;
  c.sample_clock = clock_;
  for (int n = 0; n < active_voices_; ++n) {
    const Voice& v = voices_[size_t(n)];
    inspect::VoiceView voice;
    voice.number = n;
    voice.playing = v.playing();
    voice.looping = v.looping();
    voice.position = v.position();
    voice.loop_start = v.loop_start();
    voice.end = v.end();
    voice.frequency = v.frequency();
    voice.volume = v.volume();
    voice.pan = v.pan();
    // This is bit n of the muted mask, so a voice is flagged even though it keeps playing on.
    voice.muted = (muted_ >> n & 1) != 0;
    if (!scopes_.empty()) {
      // Oldest first: the ring from the frame after the last one written.
      const int16_t* ring = scopes_.data() + size_t(n) * 2 * kScopeFrames;
      voice.scope.resize(2 * kScopeFrames);
      for (size_t i = 0; i < kScopeFrames; ++i) {
        // For example, with clock_ 1030 the last frame written was 1029, at slot 1029 % 1024 = 5.
        // So i = 0 reads slot 6, the oldest frame, and i = 1023 reads slot 5, the newest.
        const size_t at = 2 * size_t((clock_ + i) % kScopeFrames);
        voice.scope[2 * i] = ring[at];
        voice.scope[2 * i + 1] = ring[at + 1];
      }
    }
    c.voices.push_back(std::move(voice));
  }
  return c;
}

}  // namespace ultrasound
