// A module built in memory for the player, and a way to run its ticks and read what the
// player told the driver, tick by tick.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_ultradrv.h"
#include "music/modfile.h"
#include "music/modplay.h"

namespace korb_test {

class PlayerTest : public ::testing::Test {
 protected:
  // Instruments: 1 plain (card 1001, 1000 bytes, volume 40); 2 looped (3001, 2000 bytes,
  // loop 3101..5001, volume 64); 3 without sample data (volume 30); 4 volume 100.
  void SetUp() override {
    fake_driver::reset();
    mod.SongLen = 1;
    mod.EndJump = 0;
    mod.MChans = 4;
    mod.M31Inst = true;
    mod.TagField = "M.K.";
    for (Sheet& s : mod.Score) s.Num = 99;
    sample(1, 1001, 1000, 40);
    sample(2, 3001, 2000, 64, 3101, 5001);
    sample(3, -1, 0, 30);
    sample(4, 6001, 500, 100);
  }
  void TearDown() override { ShutMODPlay(); }

  void sample(int i, int32_t at, int32_t len, uint16_t volume, int32_t rep_st = 0,
              int32_t rep_nd = 0) {
    Instrument& in = mod.Instr[i];
    in.IMemLoc = at;
    in.ILen = len;
    in.IAmpl = volume;
    in.IRepSt = rep_st;
    in.IRepNd = rep_nd;
    in.IMode = rep_nd != 0 ? Loop_Voice : 0;
  }

  // The note of a track in the pattern of an order entry (order i plays pattern i).
  Note& at(int order, int row, int track) {
    Sheet& s = mod.Score[order];
    if (!s.Patt) {
      s.Num = uint8_t(order);
      s.Patt = std::make_shared<Pattern>();
    }
    return (*s.Patt)[row][track];
  }
  void put(int order, int row, int track, int16_t period, uint8_t inst, uint8_t effect,
           uint8_t arg) {
    at(order, row, track) = Note{inst, period, effect, arg};
  }

  // Prepared and started, with the set-up's calls dropped from the trace; run() counts its
  // ticks from 1 again.
  void start(uint8_t master = 9) {
    ticks_run = 0;
    ASSERT_TRUE(InitMODPlay(true, mod));
    SetMODVolume(master);
    StartMod();
    fake_driver::take();
  }

  // Runs `ticks` timer calls; returns "tick line" for every call the player made, voice calls
  // only for `voice` (its "vN " dropped), or all of them for voice -1.
  std::string run(int ticks, int voice = 0) {
    std::string out;
    const std::string mine = "v" + std::to_string(voice) + " ";
    for (int t = 1; t <= ticks; ++t) {
      fake_driver::run_timer1();
      for (const std::string& line : fake_driver::take()) {
        std::string shown = line;
        if (line[0] == 'v' && voice >= 0) {
          if (line.rfind(mine, 0) != 0) continue;
          shown = line.substr(mine.size());
        }
        out += std::to_string(ticks_run + t) + " " + shown + "\n";
      }
    }
    ticks_run += ticks;
    return out;
  }

  MODFile mod;
  int ticks_run = 0;
};

}  // namespace korb_test
