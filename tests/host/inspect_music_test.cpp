// The music snapshot, frame by frame, against a module built here: order and row from the
// first row on, through a pattern break, at the pace of the player's tick and speed; the
// pattern rows around the row playing and the channels as those rows left them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/run.h"
#include "music/mod_builder.h"
#include "music/modplay.h"
#include "show/program.h"
#include "support/show_folder.h"

namespace host {
namespace {

constexpr double kTickMs = 249 * 0.080;  // the player's timer: 249 ticks of 80 us
constexpr double kRowMs = 6 * kTickMs;   // at the default speed

// Two patterns: the first breaks to the next order after its row 5.
std::vector<uint8_t> break_module() {
  korb_test::ModBuilder b;
  b.samples[0] = {"tone", 256, 0, 64, 0, 256};
  b.song_len = 2;
  b.orders[0] = 0;
  b.orders[1] = 1;
  b.restart = 0;
  b.patterns = 2;
  b.note(0, 0, 0, 1, 428, 0, 0);       // C-2
  b.note(0, 2, 1, 1, 339, 0xC, 0x20);  // E-2 at volume 32
  b.note(0, 5, 2, 0, 0, 0xD, 0);       // pattern break
  b.note(1, 0, 3, 1, 285, 0, 0);       // G-2
  return b.bytes();
}

// The player's view at every frame, with the frame's time.
class MusicLog final : public pc::Host {
 public:
  MusicLog(Inspector& inspector, uint64_t frames) : inspector_(inspector), frames_(frames) {}
  void on_frame(const pc::FrameInfo& info, const pc::Frame&) override {
    seen.push_back({info.time_ns, inspector_.view().music.value()});
  }
  void on_time(int64_t) override {}
  void on_stdout(std::string_view) override {}
  bool wants_pictures() const override { return false; }
  std::optional<int> stop_request() override {
    return seen.size() >= frames_ ? std::optional<int>(0) : std::nullopt;
  }
  struct Frame {
    int64_t time_ns;
    inspect::MusicView music;
  };
  std::vector<Frame> seen;

 private:
  Inspector& inspector_;
  size_t frames_;
};

struct RowCase {
  int order, row;
  double after_rows;  // rows of the default speed since the first row began
};

TEST(PlayerView, OrderAndRowFromTheStartThroughAPatternBreak) {
  const korb_test::ShowFolder folder("inspect_music", break_module());
  Settings settings;
  settings.seed = 7;
  ProgramRunner runner(settings, "test");
  MusicLog log(runner.inspector(), 200);
  ASSERT_EQ(runner.run({"intro_korb", "INTRO_KORB", intro_korb_program, "data.ZEB", MODPlayerView},
                       {}, log),
            0);
  ASSERT_EQ(log.seen.size(), 200u);

  // Each row first shows at the first retrace after it began: within a frame of its time.
  const std::vector<RowCase> rows = {{0, 0, 0}, {0, 1, 1}, {0, 5, 5},
                                     {1, 0, 6}, {1, 1, 7}, {1, 10, 16}};
  size_t first = 0;
  while (first < log.seen.size() && !log.seen[first].music.started) ++first;
  ASSERT_LT(first, log.seen.size());
  const int64_t start_ns = log.seen[first].time_ns;
  for (const RowCase& r : rows) {
    SCOPED_TRACE(testing::Message() << "order " << r.order << " row " << r.row);
    size_t f = first;
    while (f < log.seen.size() &&
           !(log.seen[f].music.order == r.order && log.seen[f].music.row == r.row))
      ++f;
    ASSERT_LT(f, log.seen.size());
    const double ms = double(log.seen[f].time_ns - start_ns) / 1e6;
    EXPECT_NEAR(ms, r.after_rows * kRowMs, 1000 / 70.086) << "frame " << f + 1;
  }
  // The rows after the break are never played.
  for (const auto& f : log.seen) EXPECT_FALSE(f.music.order == 0 && f.music.row > 5);

  // At the start: the pattern from its first row, the player's pace.
  const inspect::MusicView& start = log.seen[first].music;
  EXPECT_EQ(start.song_length, 2);
  EXPECT_EQ(start.pattern, 0);
  EXPECT_EQ(start.speed, 6);
  EXPECT_NEAR(start.tempo_bpm, 2.5 * 1000 / kTickMs, 1e-9);
  ASSERT_EQ(start.rows.size(), 5u) << "row 0 and the four after it";
  EXPECT_EQ(start.rows[0].row, 0);
  EXPECT_EQ(start.rows[0].notes[0].note, "C-2");
  EXPECT_EQ(start.rows[0].notes[0].sample, 1);
  EXPECT_EQ(start.rows[0].notes[1].note, "---");
  EXPECT_EQ(start.rows[2].notes[1].note, "E-2");
  EXPECT_EQ(start.rows[2].notes[1].effect, 0xC);
  EXPECT_EQ(start.rows[2].notes[1].argument, 0x20);
  EXPECT_EQ(start.rows[4].row, 4);

  // At the break: rows 1 to 9 around row 5, its effect shown; the channels as the rows left
  // them.
  size_t at_break = first;
  while (!(log.seen[at_break].music.order == 0 && log.seen[at_break].music.row == 5)) ++at_break;
  const inspect::MusicView& brk = log.seen[at_break].music;
  ASSERT_EQ(brk.rows.size(), 9u);
  EXPECT_EQ(brk.rows.front().row, 1);
  EXPECT_EQ(brk.rows[4].row, 5);
  EXPECT_EQ(brk.rows[4].notes[2].effect, 0xD);
  EXPECT_EQ(brk.channels[0].sample, 1);
  EXPECT_EQ(brk.channels[0].period, 428);
  EXPECT_EQ(brk.channels[0].volume, 64);
  EXPECT_EQ(brk.channels[1].volume, 32);
  EXPECT_EQ(brk.channels[3].period, 0) << "no note yet";
  const inspect::MusicView& next = log.seen[at_break + 10].music;
  EXPECT_EQ(next.order, 1);
  EXPECT_EQ(next.pattern, 1);
  EXPECT_EQ(next.channels[3].period, 285);
}

}  // namespace
}  // namespace host
