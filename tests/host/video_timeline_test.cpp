// Which picture each video frame shows and when: at a constant rate the picture on the
// monitor at the frame's time; with every retrace, each picture at its time, in stretches
// that a mode set alone begins, the final screen held at the same refresh.
#include "host/headless/video_timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace host {
namespace {

constexpr double kPeriod70 = 1e9 / 70.086, kPeriod60 = 1e9 / 59.94;

// Retrace k of a grid set at anchor_ns, as the machine rounds it.
int64_t retrace(int64_t anchor_ns, int64_t k, double period) {
  return anchor_ns + int64_t(double(k) * period + 0.5);
}

TEST(VideoTimeline, AtSixtyEachFrameShowsTheLastPictureAtOrBeforeIt) {
  VideoTimeline timeline(60);
  timeline.start_at(1'000'000'000);
  // Pictures at 70.086 Hz from the start: frame k (at k/60 s) shows picture floor(k * 70.086
  // / 60), so every seventh picture or so is never shown.
  std::vector<int> shown;  // the picture of each frame
  for (int n = 0; n <= 14; ++n) {
    const uint64_t frames = timeline.show(retrace(1'000'000'000, n, kPeriod70), kPeriod70);
    for (uint64_t i = 0; i < frames; ++i) shown.push_back(n - 1);
  }
  const uint64_t last = timeline.end(retrace(1'000'000'000, 15, kPeriod70));
  for (uint64_t i = 0; i < last; ++i) shown.push_back(14);
  ASSERT_EQ(shown.size(), 13u) << "frames before 15 retraces' end, 0.214 s";
  for (size_t k = 0; k < shown.size(); ++k)
    EXPECT_EQ(shown[k], int(std::floor(double(k) * 70.086 / 60))) << "frame " << k;
  EXPECT_EQ(timeline.rates(), "60");
}

TEST(VideoTimeline, EveryRetraceInStretchesThatOnlyAModeSetBegins) {
  VideoTimeline timeline(0);
  const int64_t anchor = 123'456'789;  // a grid that the clip joins at its retrace 40
  const int64_t start = retrace(anchor, 40, kPeriod70);
  timeline.start_at(start);
  uint64_t frames = 0;
  for (int64_t k = 40; k < 50; ++k)
    frames += timeline.show(retrace(anchor, k, kPeriod70), kPeriod70);
  // A mode set at retrace 49 starts the 480-line grid there.
  const int64_t set = retrace(anchor, 49, kPeriod70);
  for (int64_t k = 1; k <= 5; ++k) frames += timeline.show(retrace(set, k, kPeriod60), kPeriod60);
  // The program ends 3 ms after the last retrace; its final screen, at 59.94 Hz still, comes
  // at the next retrace and stays for 0.1 s.
  const int64_t end = retrace(set, 5, kPeriod60) + 3'000'000;
  const int64_t final_at = timeline.shown_at(end, kPeriod60);
  EXPECT_EQ(final_at, retrace(set, 6, kPeriod60));
  frames += timeline.show(final_at, kPeriod60);
  frames += timeline.end(end + 100'000'000);
  EXPECT_EQ(frames, timeline.frames());
  EXPECT_EQ(frames, 10u + 5 + 6) << "the final screen at the six retraces before 0.1 s";
  EXPECT_EQ(timeline.stretches(),
            (std::vector<VideoTimeline::Stretch>{
                {0, 0, kPeriod70}, {10, retrace(set, 1, kPeriod60) - start, kPeriod60}}))
      << "no stretch of its own for the final screen";
  EXPECT_EQ(timeline.rates(), "70.086 and 59.94");
}

}  // namespace
}  // namespace host
