// The scaled sine and cosine tables: the values the scenes rely on, truncated toward zero.
#include "display/sine_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

struct Amplitudes {
  int16_t a, b;
};

// The four pairs the scenes pass: sphere, dots, bouncing balls, logos.
constexpr Amplitudes kSceneAmplitudes[] = {{100, 100}, {140, 150}, {185, 110}, {585, 80}};

TEST(SaveSin, StartsAtZeroAndFullCosineAndNeverReachesTheAmplitudeAgain) {
  for (const Amplitudes& p : kSceneAmplitudes) {
    SCOPED_TRACE(testing::Message() << p.a << "/" << p.b);
    SAVESIN(p.a, p.b);
    EXPECT_EQ(seno[0], 0);
    EXPECT_EQ(coseno[0], p.b);
    int max_seno = 0, max_coseno = 0;
    for (int k = 1; k <= gradi; ++k) {
      max_seno = std::max(max_seno, std::abs(seno[k]));
      max_coseno = std::max(max_coseno, std::abs(coseno[k]));
    }
    // Truncation toward zero: the peaks fall one short of the amplitude.
    EXPECT_EQ(max_seno, p.a - 1);
    EXPECT_EQ(max_coseno, p.b - 1);
  }
}

struct Sample {
  int16_t a, b;
  bool cosine;
  int k;
  int16_t value;
};

constexpr Sample kSamples[] = {
    {100, 100, false, 0, 0},    {100, 100, false, 50, 47},   {100, 100, false, 157, 99},
    {100, 100, false, 314, 0},  {100, 100, false, 471, -99}, {100, 100, false, 627, -1},
    {100, 100, false, 628, 0},  {100, 100, true, 0, 100},    {100, 100, true, 157, 0},
    {100, 100, true, 314, -99}, {100, 100, true, 628, 99},   {585, 80, false, 1, 5},
    {585, 80, false, 157, 584}, {585, 80, false, 628, -1},
};

TEST(SaveSin, GivesTheListedValues) {
  for (const Sample& s : kSamples) {
    // A call for other amplitudes first: every call rewrites both tables in full.
    SAVESIN(s.a == 100 ? 585 : 100, 37);
    SAVESIN(s.a, s.b);
    const int16_t got = s.cosine ? coseno[s.k] : seno[s.k];
    EXPECT_EQ(got, s.value) << (s.cosine ? "coseno[" : "seno[") << s.k << "] for " << s.a << "/"
                            << s.b;
  }
}

}  // namespace
