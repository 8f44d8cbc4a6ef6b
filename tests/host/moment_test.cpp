// Moments and keys as people write them in the recorder's options and the page's address.
#include "host/common/moment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace host {
namespace {

// Each case pairs the text as written with the StartAt expected, or with nullopt when the text
// must be refused.
struct MomentCase {
  const char* name;
  std::string text;
  // StartAt holds a frame and a time in nanoseconds. Each accepted case sets one of them and
  // leaves the other 0.
  std::optional<StartAt> moment;
};

class Moment : public ::testing::TestWithParam<MomentCase> {};

TEST_P(Moment, ReadsSecondsOrAFrame) {
  const MomentCase& c = GetParam();
  const auto moment = parse_moment(c.text);
  // Presence is compared with ASSERT first, so the dereferences below run only when both sides
  // hold a moment.
  ASSERT_EQ(moment.has_value(), c.moment.has_value());
  if (!moment) return;
  EXPECT_EQ(moment->frame, c.moment->frame);
  EXPECT_EQ(moment->time_ns, c.moment->time_ns);
}

// Seconds are kept in whole nanoseconds: "17.48" gives 17'480'000'000. A tenth decimal place, as
// in "1.0000000001", is refused rather than rounded. "f0" is refused while "f1234" is accepted,
// and so are minutes, a sign, a trailing point, empty text and "99999999999".
INSTANTIATE_TEST_SUITE_P(Cases, Moment,
                         ::testing::Values(MomentCase{"seconds", "12", StartAt{0, 12'000'000'000}},
                                           MomentCase{"fraction", "17.48",
                                                      StartAt{0, 17'480'000'000}},
                                           MomentCase{"nanosecond", "0.000000001", StartAt{0, 1}},
                                           MomentCase{"frame", "f1234", StartAt{1234, 0}},
                                           MomentCase{"frame_zero", "f0", std::nullopt},
                                           MomentCase{"too_fine", "1.0000000001", std::nullopt},
                                           MomentCase{"minutes", "1:30", std::nullopt},
                                           MomentCase{"sign", "-3", std::nullopt},
                                           MomentCase{"bare_point", "3.", std::nullopt},
                                           MomentCase{"empty", "", std::nullopt},
                                           MomentCase{"past_any_run", "99999999999", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// parse_keys returns an optional list. Empty text gives an empty list rather than no list, and
// order and repeats are kept. An empty item, a sign, a space or a letter refuses the whole text.
TEST(Keys, AreFrameNumbersInAnyOrderRepeatsIncluded) {
  EXPECT_EQ(parse_keys(""), std::vector<uint64_t>{});
  EXPECT_EQ(parse_keys("1500,0,1500"), (std::vector<uint64_t>{1500, 0, 1500}));
  for (const char* bad : {"12,x", ",", "1,,2", "1,", "-1", " 1"})
    EXPECT_FALSE(parse_keys(bad)) << bad;
}

}  // namespace
}  // namespace host
