// The loader's calls to the driver: sample data in blocks of at most 32768 bytes, guard
// bytes, and nothing given back for a module that never got card memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_ultradrv.h"
#include "music/mod_builder.h"
#include "music/modfile.h"

namespace {

TEST(LoaderTrace, SendsLongSamplesInBlocksAndCopiesTheGuardBytes) {
  fake_driver::reset(14, nullptr, 1 << 17);
  korb_test::ModBuilder b;
  b.samples[0] = {"long", 40000, 0, 64, 0, 0};
  b.samples[2] = {"short", 3, 0, 64, 1, 2};
  MODFile mod;
  ASSERT_TRUE(korb_test::load_module(b.bytes(), mod));
  const std::vector<std::string> expected = {
      "MemAlloc 80000 at 0",
      "DownLoad 1 32768 0 wait",
      "DownLoad 32769 32768 0 wait",
      "DownLoad 65537 14462 0 wait",
      "Peek 79998",
      "Poke 79999 " + std::to_string(b.sample_byte(1, 79999)),
      "Peek 1",
      "Poke 0 " + std::to_string(b.sample_byte(1, 2)),
      "MemAlloc 6 at 80000",
      "DownLoad 80001 4 0 wait",
      "Peek 80004",
      "Poke 80005 " + std::to_string(b.sample_byte(3, 5)),
      "Peek 80005",
      "Poke 80000 " + std::to_string(b.sample_byte(3, 5))};
  EXPECT_EQ(fake_driver::take(), expected);

  DumpMODFile(mod);
  EXPECT_EQ(fake_driver::take(),
            std::vector<std::string>({"MemFree 80000 at 0", "MemFree 6 at 80000"}));
  EXPECT_EQ(fake_driver::blocks_in_use(), 0);
  DumpMODFile(mod);  // a second release gives nothing back twice
  EXPECT_EQ(fake_driver::take(), std::vector<std::string>());
}

TEST(LoaderTrace, ReleaseAfterARefusedFileGivesNothingBack) {
  fake_driver::reset();
  korb_test::ModBuilder b;
  b.samples[0] = {"s", 10, 0, 64, 0, 0};
  b.tag = "XXXX";
  MODFile mod;
  EXPECT_FALSE(korb_test::load_module(b.bytes(), mod));
  DumpMODFile(mod);
  EXPECT_EQ(fake_driver::take(), std::vector<std::string>());
}

}  // namespace
