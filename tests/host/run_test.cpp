// The runner joined with a host, running the real programs in this process: the machine
// composes only for a host that looks, the card's sound arrives in step with the clock, and
// a run started at a later frame shows the frames and plays the samples of the whole run.
#include "host/common/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/common/frame_hash.h"
#include "pc/machine/machine.h"
#include "show/program.h"
#include "support/show_folder.h"

namespace host {
namespace {

constexpr uint32_t kRate = 44100;

Program program(bool music) {
  return music ? Program{"intro_korb", "INTRO_KORB", intro_korb_program, "data.ZEB"}
               : Program{"intro_korb_silent", "INTRO_KORB_SILENT", intro_korb_silent_program, {}};
}

// What a host was shown: each frame's hash (0 for one that was not composed), the pictures
// of delays, the sound, and whether the sound ever ran ahead of the clock or left a hole.
class Watcher final : public pc::Host {
 public:
  Watcher(bool looks, uint64_t last_frame) : looks_(looks), last_frame_(last_frame) {}

  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override {
    hashes[info.number] = frame.width > 0 ? frame_hash(frame) : 0;
    times[info.number] = info.time_ns;
    if (scenes.empty() || scenes.back().first != info.mode_sets)
      scenes.emplace_back(info.mode_sets, 0);
    ++scenes.back().second;
    if (frame.width > 0) ++pictures;
  }
  void on_refresh(const pc::FrameInfo&, const pc::Frame& frame) override {
    if (frame.width > 0) ++pictures;
  }
  void on_time(int64_t elapsed_ns) override {
    const auto due = uint64_t(__int128(elapsed_ns) * kRate / 1'000'000'000);
    if (!sound.empty() && sound_first + sound.size() / 2 != due) out_of_step = true;
  }
  void on_sound(const pc::Sound& s) override {
    if (sound.empty()) sound_first = s.first;
    if (s.first != sound_first + sound.size() / 2 || s.rate != kRate) out_of_step = true;
    sound.insert(sound.end(), s.samples, s.samples + 2 * s.frames);
  }
  void on_stdout(std::string_view) override {}
  bool wants_pictures() const override { return looks_; }
  std::optional<int> stop_request() override {
    if (!hashes.empty() && hashes.rbegin()->first >= last_frame_) return 0;
    return std::nullopt;
  }

  std::map<uint64_t, uint64_t> hashes;
  std::map<uint64_t, int64_t> times;
  std::vector<std::pair<uint32_t, int>> scenes;  // mode sets, frames: one run of frames each
  int pictures = 0;
  std::vector<int16_t> sound;
  uint64_t sound_first = 0;
  bool out_of_step = false;

 private:
  bool looks_;
  uint64_t last_frame_;
};

struct ProgramCase {
  const char* name;
  bool music;
};

class Runner : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Runner, AHostThatLooksAwayGetsNoPictureComposed) {
  const korb_test::ShowFolder folder("run_test");
  ProgramRunner runner(Settings{.seed = 7}, "test");
  Watcher watcher(false, 1100);  // into the dots, past the start-up's delay
  runner.run(program(GetParam().music), {}, watcher);
  EXPECT_EQ(watcher.hashes.size(), 1100u);
  EXPECT_EQ(watcher.pictures, 0);
  EXPECT_EQ(pc::machine().pictures_composed(), 0u);
  EXPECT_FALSE(watcher.out_of_step) << "the card's sound reaches every host in step";
}

INSTANTIATE_TEST_SUITE_P(Programs, Runner,
                         ::testing::Values(ProgramCase{"music", true},
                                           ProgramCase{"silent", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each scene sets its video mode (the sphere takes the text mode before it): the frames
// between two mode sets are one scene's, in both programs.
TEST_P(Runner, TheFramesBetweenTwoModeSetsAreAScenes) {
  const korb_test::ShowFolder folder("run_test");
  ProgramRunner runner(Settings{.seed = 7}, "test");
  Watcher watcher(false, 100000);
  runner.run(program(GetParam().music), {}, watcher);
  std::vector<int> lengths;
  for (const auto& [sets, frames] : watcher.scenes) lengths.push_back(frames);
  EXPECT_EQ(lengths, (std::vector<int>{1000, 1954, 771, 700}));
}

// A key during the dots ends them; the start is in the bouncing balls that follow, so the
// replay must take the key at its frame to get there.
TEST(Runner, AStartAtALaterFrameShowsWhatTheWholeRunShowsThere) {
  const korb_test::ShowFolder folder("run_test");
  const RunScript script{{}, {1100}};
  ProgramRunner runner(Settings{.seed = 7}, "test");
  Watcher whole(true, 1400);
  runner.run(program(true), script, whole);
  Watcher started(true, 1400);
  runner.run(program(true), script, started, StartAt{1200});

  ASSERT_EQ(started.hashes.begin()->first, 1200u) << "the first frame the host sees";
  EXPECT_EQ(pc::machine().pictures_composed(), 201u) << "none before the start";
  for (const auto& [frame, hash] : started.hashes)
    ASSERT_EQ(hash, whole.hashes.at(frame)) << "frame " << frame;
  EXPECT_FALSE(started.out_of_step);
  EXPECT_FALSE(whole.out_of_step);
  const auto start_sample = uint64_t(__int128(whole.times.at(1200)) * kRate / 1'000'000'000);
  EXPECT_EQ(started.sound_first, start_sample) << "the sound from the start's retrace on";
  ASSERT_GT(started.sound.size(), 2 * kRate);
  const std::vector<int16_t> same(
      whole.sound.begin() + long(2 * start_sample),
      whole.sound.begin() + long(2 * start_sample + started.sound.size()));
  EXPECT_TRUE(same == started.sound) << "the same samples";
  EXPECT_GT(*std::max_element(started.sound.begin(), started.sound.end()), 1000) << "music";
}

}  // namespace
}  // namespace host
