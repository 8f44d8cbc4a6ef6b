// Snapshots of a run, taken through the runner as a host takes them, checked against the
// run's own outputs: the recorder's hash log and pictures for the VGA state, the colours
// each scene draws with, the card's sound for the voice scopes, the run's keys and seed;
// and a run snapshotted at every frame gives the same output as one never snapshotted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/common/frame_hash.h"
#include "host/common/run.h"
#include "music/modplay.h"
#include "show/program.h"
#include "support/recorder.h"
#include "support/show_folder.h"

namespace host {
namespace {

constexpr int64_t kSeed = 7;

Program music_program() {
  return {"intro_korb", "INTRO_KORB", intro_korb_program, "data.ZEB", MODPlayerView};
}

Settings seeded() {
  Settings s;
  s.seed = kSeed;
  return s;
}

// What a host saw of a run, and the views it read: at every frame when `read_every_frame`,
// else at the frames asked for. With `check_scopes`, every view's scopes are checked against
// the card's sound as it reached the host.
class Looker final : public pc::Host {
 public:
  Looker(Inspector* inspector, uint64_t last_frame, std::set<uint64_t> keep = {})
      : inspector_(inspector), last_frame_(last_frame), keep_(std::move(keep)) {}

  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override {
    hashes[info.number] = frame_hash(frame);
    if (inspector_ && (read_every_frame || keep_.count(info.number))) {
      inspect::View view = inspector_->view();
      if (check_scopes) scopes_agree &= scopes_are_the_sound(view);
      if (keep_.count(info.number)) views[info.number] = {std::move(view), colours_of(frame)};
    }
    last_ = info.number;
  }
  void on_refresh(const pc::FrameInfo&, const pc::Frame& frame) override {
    refreshes.push_back(frame_hash(frame));
    if (inspector_ && read_every_frame) inspector_->view();
  }
  void on_time(int64_t) override {}
  void on_sound(const pc::Sound& s) override {
    sound.insert(sound.end(), s.samples, s.samples + 2 * s.frames);
  }
  void on_stdout(std::string_view bytes) override { out += bytes; }
  std::optional<int> stop_request() override {
    if (last_ >= last_frame_) return 0;
    return std::nullopt;
  }

  struct Seen {
    inspect::View view;
    std::set<uint32_t> colours;  // every colour of the picture, 0xRRGGBB
  };
  bool read_every_frame = false;
  bool check_scopes = false;
  bool scopes_agree = true;
  std::map<uint64_t, uint64_t> hashes;
  std::vector<uint64_t> refreshes;
  std::vector<int16_t> sound;
  std::string out;
  std::map<uint64_t, Seen> views;

 private:
  static std::set<uint32_t> colours_of(const pc::Frame& frame) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
      colours.insert(uint32_t(frame.rgba[i]) << 16 | frame.rgba[i + 1] << 8 | frame.rgba[i + 2]);
    return colours;
  }

  // The card's output is each voice's output summed and saturated: the last frames of the
  // sound handed on are the sum of the voices' scopes, sample for sample.
  bool scopes_are_the_sound(const inspect::View& view) const {
    const size_t frames = sound.size() / 2;
    if (view.card.sample_clock != frames) return false;
    const size_t n = std::min(frames, size_t(1024));
    for (size_t i = 0; i < 2 * n; ++i) {
      int32_t sum = 0;
      for (const inspect::VoiceView& v : view.card.voices) {
        if (v.scope.size() != 2 * 1024) return false;
        sum += v.scope[2 * 1024 - 2 * n + i];
      }
      const auto clamped = int16_t(std::clamp<int32_t>(sum, std::numeric_limits<int16_t>::min(),
                                                       std::numeric_limits<int16_t>::max()));
      if (clamped != sound[sound.size() - 2 * n + i]) return false;
    }
    return true;
  }

  Inspector* inspector_;
  uint64_t last_frame_;
  std::set<uint64_t> keep_;
  uint64_t last_ = 0;
};

uint32_t rgb(int r, int g, int b) {
  const auto widen = [](int v) { return uint32_t((v << 2) | (v >> 4)); };
  return widen(r) << 16 | widen(g) << 8 | widen(b);
}

// A colour of the palette as the scene leaves it: its place among the swatches, the DAC
// entry it shows, the entry's components (none: they change from frame to frame) and
// whether the scene wrote the entry.
struct SwatchCase {
  size_t index;
  uint8_t dac;
  std::optional<uint32_t> colour;
  bool written;
};

struct SceneCase {
  const char* name;
  uint64_t frame;
  const char* scene;
  int scene_number;
  inspect::ScreenKind kind;
  double refresh_hz;
  int dac_written;
  std::vector<SwatchCase> swatches;
  // The display starts the scene uses: the sphere its one page, the double-buffered scenes
  // one of their two; empty for the dots, which scroll.
  std::set<uint16_t> starts;
};

using Kind = inspect::ScreenKind;

// Seed 7 without keys: sphere frames 1-1000, dots 1001-2954, bouncing balls 2955-3725,
// logos 3726-4425.
const std::vector<SceneCase> kScenes = {
    // The text mode's EGA colours, brown at 6, none written.
    {"sphere",
     500,
     "sphere",
     1,
     Kind::text,
     70.086,
     0,
     {{6, 0x14, rgb(42, 21, 0), false}, {15, 0x3F, rgb(63, 63, 63), false}},
     {0}},
    // The signature's greys and the dots' drifting colour at entry 57 (colour 9).
    {"dots",
     1800,
     "dots",
     2,
     Kind::planar16,
     59.94,
     4,
     {{3, 3, rgb(50, 50, 50), true},
      {5, 5, rgb(20, 20, 20), true},
      {7, 7, rgb(50, 40, 60), true},
      {9, 57, std::nullopt, true}},
     {}},
    // The balls and the caption's shadow; the 200-line layout puts colour 8 at entry 0x10.
    {"bouncing_balls",
     3100,
     "bouncing balls",
     3,
     Kind::planar16,
     70.086,
     2,
     {{1, 1, rgb(60, 45, 60), true}, {2, 2, rgb(9, 11, 15), true}, {8, 0x10, std::nullopt, false}},
     {0, 0x2008}},
    // The background, the fill and the two texts' reds, written every frame.
    {"logos",
     3800,
     "logos",
     4,
     Kind::planar16,
     70.086,
     4,
     {{0, 0, rgb(2, 4, 8), true},
      {1, 1, rgb(8, 10, 12), true},
      {2, 2, rgb(18, 10, 12), true},
      {3, 3, rgb(28, 10, 12), true}},
     {0, 0x2008}},
};

// One run of the show with the view read at a frame of each scene, against the recorder's
// hash log of the same run and the pictures of those frames.
TEST(Inspector, ModePaletteAndDisplayStartAreThoseOfTheFrameOnScreen) {
  std::set<uint64_t> frames;
  for (const SceneCase& c : kScenes) frames.insert(c.frame);
  const korb_test::ShowFolder folder("inspect_scenes");
  ProgramRunner runner(seeded(), "test");
  Looker looker(&runner.inspector(), *frames.rbegin(), frames);
  runner.run(music_program(), {}, looker);
  const auto run =
      korb_test::run_recorder("inspect_scenes_log",
                              {"--seed", std::to_string(kSeed), "--hash-log", "hashes.log",
                               "--max-frames", std::to_string(*frames.rbegin())},
                              {}, "ULTRASND=240,1,1,11,5", [](const std::filesystem::path& dir) {
                                std::filesystem::copy_file(KORB_DEFAULT_MODULE, dir / "data.ZEB");
                              });
  const std::vector<korb_test::HashLine> log = korb_test::read_hash_log(run.dir / "hashes.log");

  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(looker.views.count(c.frame));
    const auto& [view, colours] = looker.views.at(c.frame);
    ASSERT_GE(log.size(), c.frame);
    const korb_test::HashLine& line = log[c.frame - 1];
    ASSERT_EQ(line.frame, c.frame);

    EXPECT_EQ(view.show.scene, c.scene);
    EXPECT_EQ(view.show.scene_number, c.scene_number);
    EXPECT_EQ(view.show.frame, c.frame);
    EXPECT_EQ(view.show.seed_ms, kSeed);
    char mode[3];
    std::snprintf(mode, sizeof mode, "%02x", view.vga.mode);
    EXPECT_EQ(mode, line.mode) << "the recorder's hash log";
    EXPECT_EQ(view.vga.width, line.width);
    EXPECT_EQ(view.vga.height, line.height);
    EXPECT_EQ(view.vga.kind, c.kind);
    EXPECT_DOUBLE_EQ(view.vga.refresh_hz, c.refresh_hz);
    EXPECT_EQ(view.vga.dac_written, c.dac_written);

    // Every colour of the picture is a swatch; the scene's own colours where it put them.
    ASSERT_EQ(view.vga.palette.size(), 16u);
    std::set<uint32_t> palette;
    for (const inspect::Swatch& s : view.vga.palette) palette.insert(rgb(s.r, s.g, s.b));
    for (const uint32_t colour : colours)
      EXPECT_TRUE(palette.count(colour)) << std::hex << "picture colour " << colour;
    for (const SwatchCase& s : c.swatches) {
      SCOPED_TRACE(s.index);
      const inspect::Swatch& swatch = view.vga.palette[s.index];
      EXPECT_EQ(swatch.dac, s.dac);
      if (s.colour) {
        EXPECT_EQ(rgb(swatch.r, swatch.g, swatch.b), *s.colour);
      }
      EXPECT_EQ(swatch.written, s.written);
    }

    // The start address the scene wrote before the retrace is the one latched.
    uint16_t start = 0;
    for (const inspect::Register& r : view.vga.registers) {
      if (std::string(r.name) == "Start Address High") start = uint16_t(start | r.value << 8);
      if (std::string(r.name) == "Start Address Low") start = uint16_t(start | r.value);
    }
    EXPECT_EQ(start, view.vga.display_start);
    if (!c.starts.empty()) {
      EXPECT_TRUE(c.starts.count(view.vga.display_start)) << view.vga.display_start;
    }
  }
}

// Reading the view at every retrace, scopes kept, changes no frame, no sample and no byte of
// the program's output; the scopes are the voices' own output as the card mixed it.
TEST(Inspector, ReadingEveryFrameChangesNothing) {
  const korb_test::ShowFolder folder("inspect_reading");
  constexpr uint64_t kFrames = 1300;  // into the dots, the music playing
  ProgramRunner runner(seeded(), "test");
  Looker plain(nullptr, kFrames);
  runner.run(music_program(), {}, plain);

  runner.inspector().watch(true);
  Looker reading(&runner.inspector(), kFrames, {1, 650, kFrames});
  reading.read_every_frame = true;
  reading.check_scopes = true;
  runner.run(music_program(), {}, reading);
  runner.inspector().watch(false);

  EXPECT_TRUE(reading.hashes == plain.hashes) << "frames";
  EXPECT_TRUE(reading.refreshes == plain.refreshes) << "the pictures of the delays";
  EXPECT_EQ(reading.out, plain.out);
  ASSERT_GT(plain.sound.size(), 10u * 44100);
  EXPECT_TRUE(reading.sound == plain.sound) << "samples";
  EXPECT_GT(*std::max_element(plain.sound.begin(), plain.sound.end()), 1000) << "music";
  EXPECT_TRUE(reading.scopes_agree);
  const inspect::View& view = reading.views.at(kFrames).view;
  ASSERT_TRUE(view.music);
  for (const inspect::ChannelView& ch : view.music->channels) EXPECT_GE(ch.voice, 0);

  // Nobody watching: the card keeps no scope.
  Looker unwatched(&runner.inspector(), 100, {100});
  runner.run(music_program(), {}, unwatched);
  for (const inspect::VoiceView& v : unwatched.views.at(100).view.card.voices)
    EXPECT_TRUE(v.scope.empty());
}

// A host that types a key at a frame, as the window does.
class Typist final : public pc::Host {
 public:
  Typist(pc::Console& console, Inspector& inspector) : console_(console), inspector_(inspector) {}
  void on_frame(const pc::FrameInfo& info, const pc::Frame&) override {
    if (info.number == 40) console_.push_key(0x1E61);
    if (info.number == 60) view = inspector_.view();
    last_ = info.number;
  }
  void on_time(int64_t) override {}
  void on_stdout(std::string_view) override {}
  std::optional<int> stop_request() override {
    return last_ >= 60 ? std::optional<int>(0) : std::nullopt;
  }
  inspect::View view;

 private:
  pc::Console& console_;
  Inspector& inspector_;
  uint64_t last_ = 0;
};

TEST(Inspector, KeysAreTheScriptsAndTheHostsByFrameAndTheSeedTheClocksStart) {
  const korb_test::ShowFolder folder("inspect_keys");
  ProgramRunner runner(seeded(), "test");
  Typist typist(runner.console(), runner.inspector());
  runner.run(music_program(), {{}, {0, 20}}, typist);
  EXPECT_EQ(typist.view.show.keys,
            (std::vector<inspect::KeyAt>{{0, 0x3920}, {20, 0x3920}, {40, 0x1E61}}));
  EXPECT_EQ(typist.view.show.seed_ms, kSeed);
  EXPECT_EQ(typist.view.show.frame, 60u);
  EXPECT_FALSE(typist.view.show.ended);
  EXPECT_TRUE(runner.inspector().view().show.ended);
}

}  // namespace
}  // namespace host
