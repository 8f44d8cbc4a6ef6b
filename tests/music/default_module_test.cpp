// The module the play command gives the intro (scripts/module.sh), played as the show plays
// it: its song never stops, so the endless show never falls silent, and it never reaches the
// output's limits at the show's master volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "card_setup.h"
#include "music/modfile.h"
#include "music/modplay.h"
#include "pc/file.h"
#include "ultrasound/card.h"
#include "ultrasound/ultradrv.h"

namespace {

using ultrasound::card;

// The path on the DEFAULT_MODULE= line of scripts/module.sh.
std::string default_module() {
  std::ifstream in(std::string(KORB_SOURCE_DIR) + "/scripts/module.sh");
  const std::string key = "DEFAULT_MODULE=";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  }
  return {};
}

class DefaultModule : public ::testing::Test {
 protected:
  void SetUp() override { korb_test::open_card_for_music(); }
  void TearDown() override {
    StopMod();
    ShutMODPlay();
    DumpMODFile(mod_);
    card().power_on(ultrasound::CardSettings{});
  }
  MODFile mod_;
};

TEST_F(DefaultModule, PlaysOnForTenMinutesWithoutSilenceOrClipping) {
  const std::string path = default_module();
  ASSERT_FALSE(path.empty()) << "no DEFAULT_MODULE= line in scripts/module.sh";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  File f;
  Assign(f, path);
  Reset(f);
  ASSERT_EQ(IOResult(), 0);
  const bool loaded = LoadModFile(f, mod_, FileSize(f));
  Close(f);
  IOResult();
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(InitMODPlay(true, mod_));
  SetMODVolume(5);
  StartMod();
  int loudest = 0;
  for (int second = 0; second < 600; ++second) {
    const std::vector<int16_t> out = card().render(44100);
    const auto [low, high] = std::minmax_element(out.begin(), out.end());
    const int peak = std::max(-int{*low}, int{*high});
    ASSERT_GT(peak, 100) << "silent second " << second;
    loudest = std::max(loudest, peak);
  }
  EXPECT_TRUE(card().timer_running(1)) << "the song stopped";
  EXPECT_LT(loudest, 32767);
}

}  // namespace
