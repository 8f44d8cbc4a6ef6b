// The emulated Gravis UltraSound: sample DRAM, 32 voices, the mixer that turns them into
// 16-bit stereo at the card's output rate, and timer 1, whose handler runs inside the mixer
// at exact sample positions. One card per process, like the machine it sits in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "inspect/view.h"
#include "ultrasound/dram.h"
#include "ultrasound/voice.h"

namespace ultrasound {

// What the host decides about the card before the program runs.
struct CardSettings {
  uint32_t dram_bytes = Dram::kMaxBytes;  // at most 1 MB
  uint16_t base_port = 0x240;
  bool fail_open = false;   // makes the driver's open fail, to exercise the program's error path
  bool fail_reset = false;  // the same for reset
  bool fail_close = false;  // the same for close
};

inline constexpr int kMaxVoices = 32;
inline constexpr int kMinVoices = 1;
inline constexpr int kPowerOnVoices = 14;
// One timer-1 tick.
inline constexpr uint32_t kTimer1TickMicroseconds = 80;

// 44100 Hz up to 14 active voices, then 617400 / voices (each voice costs the GF1 time).
SampleRate output_rate_for(int voices);

class Card {
 public:
  using TimerHandler = void (*)();

  Card() { power_on(CardSettings{}); }
  Card(const Card&) = delete;
  Card& operator=(const Card&) = delete;

  // Power-on state: closed, every voice silent and free, DRAM zero and free, 14 voices active
  // (44100 Hz), timers stopped, no handler, sample clock 0.
  void power_on(const CardSettings& settings);
  const CardSettings& settings() const { return settings_; }

  // The card lives on the program's thread: the hosts render it there, in step with the
  // machine's clock, so the program and the timer handler never run at the same time.

  bool answers_at(uint16_t port) const { return port == settings_.base_port; }
  bool is_open() const { return open_; }
  // Opens with `voices` active (1..32): voices stopped and free, timers stopped, DRAM free.
  // False for a voice count out of range.
  bool open(int voices);
  // Voices stopped and free and timers stopped with `voices` active; DRAM is kept. False for a
  // voice count out of range.
  bool reset_voices(int voices);
  // Every voice stopped and both timers stopped.
  void silence();
  void close();

  int active_voices() const { return active_voices_; }
  SampleRate sample_rate() const { return rate_; }
  // The output rate rounded to whole Hz (exact for 14 voices or fewer).
  uint32_t output_rate() const;

  Dram& dram() { return dram_; }
  const Dram& dram() const { return dram_; }
  // An active voice, or nullptr for any other number.
  Voice* voice(int number);
  // voice -1 takes the lowest free active voice; a given free active voice is taken as is.
  bool allocate_voice(int& voice);
  // Frees and silences the voice.
  void free_voice(int voice);

  // Timer 1 counts `count` ticks of 80 us (0 counts 256, as the 8-bit counter wraps) and then
  // runs the handler, again and again, with no drift: expiry k comes k * count * 80 us after
  // the start, and the handler runs just before the first output frame at or after it.
  // Timer 2 is accepted and does nothing. False for other timers.
  bool start_timer(int timer, uint8_t count);
  bool stop_timer(int timer);
  bool timer_running(int timer) const;
  // Whether timer 1 has been started since power-on (the music played at all).
  bool timer1_started() const { return timer1_started_; }
  // Installs a timer-1 handler and returns the one it replaces.
  TimerHandler exchange_timer1_handler(TimerHandler handler);

  // Frames produced since power-on. Inside the timer handler: the index of the frame about
  // to be produced.
  uint64_t sample_clock() const { return clock_; }

  // Mixes `frames` stereo frames (left, right interleaved int16) at sample_rate(), running the
  // timer handler where it is due.
  void render(int16_t* out, size_t frames);
  std::vector<int16_t> render(size_t frames);

  // For listening: the voices (bit v for voice v) whose output the mix leaves out. They play
  // on exactly, timer and all; only the output changes. Power-on clears it.
  void set_muted_voices(uint32_t voices) { muted_ = voices; }
  uint32_t muted_voices() const { return muted_; }
  // While on, the card keeps the last kScopeFrames frames of each voice's own output, for a
  // view of it; off (as at power-on), the mix costs nothing more.
  static constexpr size_t kScopeFrames = 1024;
  void keep_scopes(bool on);
  bool keeping_scopes() const { return !scopes_.empty(); }
  // The card's state and its active voices (with their scopes while kept): a copy.
  inspect::CardView view() const;

 private:
  struct Timer1 {
    bool running = false;
    uint32_t ticks = 0;
    uint64_t start = 0;     // sample clock at the start
    uint64_t expiries = 0;  // handler runs so far
    uint64_t next = 0;      // sample clock of the next handler run
  };
  void schedule_next_expiry();
  void run_due_timer();
  void set_active_voices(int voices);
  // Mixes the active voices into acc (n frames).
  void mix_voices(int32_t* acc, size_t n);
  // The same sum, each voice mixed on its own first: for its scope, and to leave it out.
  void mix_voices_apart(int32_t* acc, size_t n);

  CardSettings settings_;
  Dram dram_;
  std::array<Voice, kMaxVoices> voices_{};
  std::array<bool, kMaxVoices> allocated_{};
  int active_voices_ = kPowerOnVoices;
  SampleRate rate_;
  bool open_ = false;
  Timer1 timer1_;
  bool timer1_started_ = false;
  bool timer2_running_ = false;
  TimerHandler handler_ = nullptr;
  uint64_t clock_ = 0;
  uint32_t muted_ = 0;
  // kMaxVoices rings of kScopeFrames stereo frames; frame f of a voice at f % kScopeFrames.
  std::vector<int16_t> scopes_;
};

// The card of this machine. Tests call card().power_on(settings) to start from scratch.
Card& card();

}  // namespace ultrasound
