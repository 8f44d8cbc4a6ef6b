// The sound card's output reaches the recorder in step with the virtual clock, into a WAV:
// a program that plays a tone sequence with delays gets each tone at its time and pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "host/common/run.h"
#include "host/headless/recorder.h"
#include "pc/dos.h"
#include "support/scratch_dir.h"
#include "support/wav_reader.h"
#include "ultrasound/ultradrv.h"

namespace {

constexpr uint32_t kPeriodBytes = 100;  // one sine period: at 44100 bytes/s, 441 Hz

// Plays 441 Hz, silence, 882 Hz, 220.5 Hz for 500 ms each, at the rates a player would set.
void tone_program() {
  Ultra_CFG config{0x240, 1, 1, 11, 5};
  if (!UltraOpen(config, 14)) Halt(3);
  int32_t at = 0;
  UltraMemAlloc(kPeriodBytes + 1, at);
  std::vector<int8_t> sine(kPeriodBytes + 1);
  for (uint32_t i = 0; i <= kPeriodBytes; ++i)
    sine[i] = int8_t(std::lround(100 * std::sin(2 * std::numbers::pi * i / kPeriodBytes)));
  UltraDownLoad(sine.data(), 0, uint32_t(at), uint16_t(sine.size()), true);
  int voice = -1;
  UltraAllocVoice(voice);
  UltraSetBalance(voice, 7);
  UltraVectorLinearVolume(voice, 400, 63, 0);
  const uint32_t start = uint32_t(at), end = start + kPeriodBytes;
  UltraVoiceOn(voice, start, start, end, Loop_Voice, 44100);
  Delay(500);
  UltraStopVoice(voice);
  Delay(500);
  UltraVoiceOn(voice, start, start, end, Loop_Voice, 88200);
  Delay(500);
  UltraSetFrequency(voice, 22050);
  Delay(500);
  UltraClose();
}

// Rising zero crossings per second over [from, to) seconds.
double pitch(const std::vector<int16_t>& s, double from, double to) {
  const size_t a = size_t(from * 44100), b = size_t(to * 44100);
  int crossings = 0;
  for (size_t i = a + 1; i < b && i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
  return crossings / (to - from);
}

TEST(HeadlessAudio, ToneSequenceLandsInTheWavAtItsTimesAndPitches) {
  const auto scratch = korb_test::scratch_dir("headless_audio");
  const std::filesystem::path& dir = scratch->path();
  host::RecorderOptions options;
  options.wav = (dir / "tones.wav").string();
  options.settings.seed = 0;
  {
    host::ProgramRunner runner(options.settings, "test");
    host::HeadlessHost recorder(options, runner.console());
    ASSERT_EQ(runner.run({"tones", "TONES", tone_program}, {}, recorder), 0);
    recorder.finish(0);
  }
  const auto left = korb_test::left_channel(korb_test::read_wav_samples(options.wav));
  ASSERT_NEAR(double(left.size()) / 44100, 2.0, 0.01);
  // Skip 20 ms around each change.
  EXPECT_NEAR(pitch(left, 0.02, 0.48), 441, 5);
  EXPECT_EQ(korb_test::peak(left, 0.52, 0.98), 0) << "stopped";
  EXPECT_NEAR(pitch(left, 1.02, 1.48), 882, 5);
  EXPECT_NEAR(pitch(left, 1.52, 1.98), 220.5, 5);
  EXPECT_GT(korb_test::peak(left, 0.02, 0.48), 2000);
}

}  // namespace
