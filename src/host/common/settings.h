// Host settings: environment variables KORB_* (the command line belongs to the program).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// The seed is a time of day in milliseconds (the clock starts there and random numbers follow
// it): the one range every host accepts, whatever sets it. Started at its end, the machine's
// nanosecond clock runs for more than 290 years before it could overflow.
constexpr int64_t kMinSeedMs = 0;
constexpr int64_t kMaxSeedMs = 24LL * 3600 * 1000 - 1;  // 86,399,999: 23:59:59.999

// The seed written in text, or nothing when it is not a number in range.
std::optional<int64_t> parse_seed(const std::string& text);
// What a seed must be, for messages: "a time of day in ms, 0 to 86399999".
std::string seed_range_text();

struct Settings {
  std::optional<int64_t> seed;  // KORB_SEED: start of the virtual clock, in ms
  std::optional<int> scale;     // KORB_SCALE (1-8): window size as a multiple of 640x480;
                                // unset: the largest 4:3 window the desktop holds
  bool fullscreen = false;      // KORB_FULLSCREEN=1
  std::optional<bool> gpu;      // KORB_GPU: 1 scales the window's picture on the GPU, 0 on
                                // the CPU; unset: the GPU unless it is a software rasterizer
  bool no_fpu = false;          // KORB_NO_FPU=1: a machine without a numeric coprocessor
  uint16_t gus_port = 0x240;    // KORB_GUS_PORT (hex): where the sound card answers
  uint32_t gus_dram_kb = 1024;  // KORB_GUS_DRAM_KB: sample memory of the sound card
  bool gus_fail_open = false;   // KORB_GUS_FAIL_OPEN=1: the card refuses to open (tests)
  bool gus_fail_reset = false;  // KORB_GUS_FAIL_RESET=1: the card refuses a reset (tests)
  bool gus_fail_close = false;  // KORB_GUS_FAIL_CLOSE=1: the card refuses to close (tests)
  bool no_audio = false;        // KORB_NO_AUDIO=1: the window plays without an audio device
  int volume = 100;             // KORB_VOLUME (0-100): the window's audio level, in percent
  int audio_ms = 40;            // KORB_AUDIO_MS (20-1000): the window's sound kept queued
                                // ahead of the device; more on a busy machine
  int speed = 1;                // KORB_SPEED (1-100): the window runs the emulated clock this
                                // many times as fast as the wall clock (fast forward)
};

// Reads the KORB_* variables over defaults (an empty one is unset); an error text, naming
// what the setting takes, for a malformed value.
struct SettingsResult {
  Settings settings;
  std::string error;
};
SettingsResult settings_from_environment();

// Applies one setting by its name without the prefix ("SEED", "SCALE", ...); false and
// an error text when the name or the value is not valid.
bool apply_setting(Settings& s, const std::string& name, const std::string& value,
                   std::string& error);

}  // namespace host
