// The player's lookup tables against their known values.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_ultradrv.h"
#include "music/modfile.h"
#include "music/modplay.h"

namespace {

TEST(PlayerTables, FreqTableForBothClocks) {
  struct Case {
    int period;
    uint16_t ntsc, pal;
  };
  const Case cases[] = {{57, 62799, 62226},
                        {113, 31677, 31388},
                        {428, 8363, 8287},
                        {856, 4182, 4144},
                        {908, 3942, 3906}};
  MODFile mod;
  for (const bool ntsc : {true, false}) {
    fake_driver::reset();
    ASSERT_TRUE(InitMODPlay(ntsc, mod));
    for (const Case& c : cases) {
      // Period 428 gives 8363 Hz on the NTSC clock and 8287 on PAL; doubling it to 856 roughly
      // halves each value.
      EXPECT_EQ(FreqTable[c.period], ntsc ? c.ntsc : c.pal) << c.period << " " << ntsc;
    }
    // Frequency falls strictly as the period grows across 57..908.
    for (int p = 58; p <= 908; ++p) ASSERT_LT(FreqTable[p], FreqTable[p - 1]) << p;
    ShutMODPlay();
  }
}

TEST(PlayerTables, TModVolScalesRowNineByTheMasterVolume) {
  struct Case {
    int master, volume;
    uint16_t card;
  };
  for (const Case& c :
       {Case{9, 1, 3}, Case{9, 14, 147}, Case{9, 30, 291}, Case{9, 64, 381}, Case{3, 64, 127},
        Case{5, 64, 211}, Case{10, 64, 423}, Case{10, 2, 26}, Case{1, 1, 0}, Case{2, 5, 10}}) {
    // Master 9 with volume 64 gives 381, and master 10 gives 423.
    EXPECT_EQ(TModVol[c.master][c.volume], c.card) << c.master << " " << c.volume;
  }
  // Master 0 sends 0 at every volume.
  for (int v = 0; v <= 64; ++v) EXPECT_EQ(TModVol[0][v], 0) << v;
  for (int m = 0; m <= 10; ++m) {
    // Within each master row, the card volume never drops as the volume rises.
    for (int v = 1; v <= 64; ++v) ASSERT_GE(TModVol[m][v], TModVol[m][v - 1]) << m << " " << v;
  }
}

TEST(PlayerTables, VibTableIsARoundedSineArc) {
  // Depth 15 runs from -13 to 12, with 0 at index 32.
  EXPECT_EQ(VibTable[15][0], -13);
  EXPECT_EQ(VibTable[15][32], 0);
  EXPECT_EQ(VibTable[15][63], 12);
  EXPECT_EQ(VibTable[8][0], -7);
  EXPECT_EQ(VibTable[8][48], 4);
  for (int d = 0; d < 16; ++d) {
    // Indexes 31 to 33 are zero at every depth; no entry's magnitude exceeds its depth, and each
    // row never decreases.
    for (int i = 31; i <= 33; ++i) EXPECT_EQ(VibTable[d][i], 0) << d << " " << i;
    for (int i = 0; i < 64; ++i) {
      ASSERT_LE(std::abs(VibTable[d][i]), d) << d << " " << i;
      if (i > 0) {
        ASSERT_GE(VibTable[d][i], VibTable[d][i - 1]) << d << " " << i;
      }
    }
  }
}

}  // namespace
