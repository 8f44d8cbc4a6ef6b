// The music as the whole program plays it: intro_korb loading "data.ZEB" from its folder,
// heard through the recorder's WAV output.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "mod_builder.h"
#include "support/recorder.h"
#include "support/wav_reader.h"
#include "ultrasound/card.h"

namespace {

using korb_test::ModBuilder;

constexpr int kRate = korb_test::kWavRate;

struct ShowRun {
  int exit_code = -1;
  std::vector<int16_t> audio;  // interleaved stereo
};

// Runs intro_korb for `frames` frames in a fresh folder holding `module` as data.ZEB (none
// when empty).
ShowRun run_show(const std::string& name, const std::vector<uint8_t>& module, int frames,
                 const std::vector<std::string>& args = {}) {
  const auto put_module = [&](const std::filesystem::path& dir) {
    if (!module.empty()) korb_test::write_bytes(dir / "data.ZEB", module);
  };
  const auto run =
      korb_test::run_recorder(name, {"--wav", "music.wav", "--max-frames", std::to_string(frames)},
                              args, "ULTRASND=240,1,1,11,5", put_module);
  return {run.exit_code, korb_test::read_wav_samples(run.dir / "music.wav")};
}

// Largest absolute sample between two times in seconds.
int peak(const std::vector<int16_t>& audio, double from, double to) {
  return korb_test::peak(audio, from, to, 2);
}

// One looped instrument; a note on every fourth row of one pattern.
ModBuilder tune() {
  ModBuilder b;
  b.samples[0] = {"buzz", 256, 0, 64, 0, 256};
  for (int row = 0; row < 64; row += 4) b.note(0, row, row / 4 % 4, 1, 428 - row, 0, 0);
  b.restart = 0;
  return b;
}

TEST(ShowMusic, PlaysTheModuleFromTheStart) {
  const ShowRun run = run_show("music_plays", tune().bytes(), 250);
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_GT(run.audio.size(), size_t(3 * kRate));
  // The banner's pause comes first, then the music through the first scene.
  EXPECT_GT(peak(run.audio, 1.0, 3.5), 2000);
}

TEST(ShowMusic, IsSilentWithoutAModuleOrWithNogus) {
  ModBuilder refused = tune();
  refused.tag = "M.K";
  for (const auto& [name, module, args] :
       {std::tuple{"no_file", std::vector<uint8_t>{}, std::vector<std::string>{}},
        std::tuple{"not_a_module", refused.bytes(), std::vector<std::string>{}},
        std::tuple{"nogus", tune().bytes(), std::vector<std::string>{"-nogus"}}}) {
    SCOPED_TRACE(name);
    const ShowRun run = run_show(std::string("music_") + name, module, 250, args);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_GT(run.audio.size(), size_t(3 * kRate));
    EXPECT_EQ(peak(run.audio, 0, 3.5), 0);
  }
}

// The show plays at master volume 5: a full-scale sample at channel volume 64 reaches the
// card at 211 of 511 (row 3, the player's own default, would give 127).
TEST(ShowMusic, PlaysAtMasterVolumeFive) {
  ModBuilder b;
  b.samples[0] = {"one", 256, 0, 64, 0, 256};
  b.note(0, 0, 0, 1, 428, 0, 0);  // one voice, on a left-hand channel
  b.restart = 0;
  const ShowRun run = run_show("music_volume", b.bytes(), 250);
  ASSERT_EQ(run.exit_code, 0);
  // Bytes reach -128; one voice adds full scale times the card's output gain at volume 511, a
  // little less than all of it to the left at pan 1.
  const double full = 32768.0 * double(ultrasound::kOutputGain) / 65536 * 211 / 511;
  EXPECT_NEAR(peak(run.audio, 1.0, 3.5), full, full * 0.03);
}

// A song of one row that does not restart: it sounds for one row and then falls silent.
TEST(ShowMusic, ASongWithoutRestartEndsInSilence) {
  ModBuilder b = tune();
  b.restart = 127;
  b.note(0, 0, 1, 0, 0, 0xD, 0);
  const ShowRun run = run_show("music_ends", b.bytes(), 250);
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_GT(run.audio.size(), size_t(3 * kRate));
  EXPECT_GT(peak(run.audio, 0.8, 1.5), 2000);
  EXPECT_EQ(peak(run.audio, 2.0, 3.5), 0);
}

// An argument the program does not know starts the music and stops it at once; the card's
// memory and voices are given back before the exit procedure closes it.
TEST(ShowMusic, UnknownArgumentStartsAndStopsTheMusic) {
  const ShowRun run = run_show("music_unknown_arg", tune().bytes(), 250, {"-x"});
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
