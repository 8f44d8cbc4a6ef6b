/*
 * Tests the Dram sample memory: its first-fit allocator, driven by scripts of allocate and release
 * steps and checked against the final map of free blocks, along with the record it keeps of its
 * last refused allocation. Further tests cover the cap on its size, reads and writes past its end,
 * and downloads, which must fit whole.
 */
#include "ultrasound/dram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace ultrasound {
namespace {

using Block = Dram::Block;
using ::testing::ElementsAreArray;

// One step of an allocation script: allocate `size` (expecting `address` when ok), or free
// the block (address, size).
struct Step {
  // Whether the step allocates or releases.
  enum Kind { kAlloc, kFree } kind;
  uint32_t size;
  uint32_t address;
  // For an allocation, whether it must succeed. For a release, whether release must return true.
  bool ok;
};
constexpr Step Alloc(uint32_t size, uint32_t at) {
  return {Step::kAlloc, size, at, true};
}
constexpr Step AllocFails(uint32_t size) {
  return {Step::kAlloc, size, 0, false};
}
constexpr Step Free(uint32_t at, uint32_t size) {
  return {Step::kFree, size, at, true};
}
// A release that must return false and leave the free-block map exactly as it was.
constexpr Step FreeRefused(uint32_t at, uint32_t size) {
  return {Step::kFree, size, at, false};
}

struct AllocCase {
  std::string name;
  std::vector<Step> steps;
  // Free blocks as {address, size}, compared in order. In FirstFitTakesLowestHoleThatFits, 150
  // goes into the freed hole at 100, leaving {250, 50}, and 60 goes at 600, leaving {660, 340}.
  std::vector<Block> free_after;  // in a 1000-byte DRAM
};

void PrintTo(const AllocCase& c, std::ostream* os) {
  *os << c.name;
}

class DramAllocation : public ::testing::TestWithParam<AllocCase> {};

TEST_P(DramAllocation, FollowsScript) {
  Dram dram(1000);
  for (size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step& s = GetParam().steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    if (s.kind == Step::kAlloc) {
      const auto got = dram.allocate(s.size);
      // ASSERT ends the script at the first wrong outcome, because later addresses depend on
      // earlier ones.
      ASSERT_EQ(got.has_value(), s.ok);
      if (s.ok) {
        EXPECT_EQ(*got, s.address);
      }
    } else {
      // Taken before the release so that a refused release can be shown to change nothing.
      const auto before = dram.free_blocks();
      ASSERT_EQ(dram.release(s.address, s.size), s.ok);
      if (!s.ok) {
        EXPECT_EQ(dram.free_blocks(), before) << "a refused free changed the map";
      }
    }
  }
  EXPECT_THAT(dram.free_blocks(), ElementsAreArray(GetParam().free_after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DramAllocation,
    ::testing::Values(
        AllocCase{"FirstFitTakesLowestHoleThatFits",
                  {Alloc(100, 0), Alloc(200, 100), Alloc(300, 300), Free(100, 200), Alloc(150, 100),
                   Alloc(60, 600)},
                  {{250, 50}, {660, 340}}},
        AllocCase{"RefusedWhenFullOrTooBigOrEmpty",
                  {Alloc(1000, 0), AllocFails(1), Free(0, 1000), AllocFails(1001), AllocFails(0)},
                  {{0, 1000}}},
        AllocCase{"FreedBlockIsReused",
                  {Alloc(400, 0), Alloc(400, 400), Free(0, 400), Alloc(400, 0)},
                  {{800, 200}}},
        AllocCase{"FreeMergesWithBothNeighbours",
                  {Alloc(100, 0), Alloc(100, 100), Alloc(100, 200), Free(0, 100), Free(200, 100),
                   Free(100, 100), Alloc(1000, 0)},
                  {}},
        AllocCase{"FreeMergesWithPreviousOrNextOnly",
                  {Alloc(100, 0), Alloc(100, 100), Alloc(100, 200), Alloc(100, 300), Free(0, 100),
                   Free(100, 100), Free(300, 100)},
                  {{0, 200}, {300, 700}}},
        AllocCase{"BadFreesAreRefused",
                  {Alloc(100, 0), Alloc(100, 100), FreeRefused(0, 50), FreeRefused(50, 50),
                   FreeRefused(0, 200), FreeRefused(500, 100), Free(0, 100), FreeRefused(0, 100)},
                  {{0, 100}, {200, 800}}}),
    [](const auto& info) { return info.param.name; });

TEST(Dram, KeepsItsLastRefusalForAnyoneWhoAsksWhy) {
  Dram dram(1000);
  EXPECT_FALSE(dram.last_refusal());
  ASSERT_TRUE(dram.allocate(300));
  ASSERT_TRUE(dram.allocate(500));
  ASSERT_TRUE(dram.release(0, 300));
  EXPECT_FALSE(dram.allocate(400));
  // After the release, the holes are 300 at 0 and 200 at 800, so 400 fails. 300 matches the
  // largest hole and 500 the free total.
  EXPECT_EQ(dram.last_refusal(), (Dram::Refusal{400, 300, 500})) << "300 at 0 and 200 at 800";
  EXPECT_FALSE(dram.allocate(0)) << "a size of 0 is no want of room";
  // A refused size of 0 does not overwrite the record kept from the 400.
  EXPECT_EQ(dram.last_refusal()->asked, 400u);
}

TEST(Dram, SizeIsCappedAtOneMegabyte) {
  EXPECT_EQ(Dram(1000).size(), 1000u);
  EXPECT_EQ(Dram(64u << 20).size(), Dram::kMaxBytes);
  // A Dram of size 0 has no room even for one byte.
  EXPECT_EQ(Dram(0).allocate(1), std::nullopt);
}

TEST(Dram, BytesOutsideReadZeroAndIgnoreWrites) {
  Dram dram(16);
  dram.poke(15, 0x7F);
  dram.poke(16, 0x55);
  // 0xFFFFFFFF is out of range like 16. Neither write lands, and both read back 0.
  dram.poke(0xFFFFFFFF, 0x55);
  EXPECT_EQ(dram.peek(15), 0x7F);
  EXPECT_EQ(dram.peek(16), 0);
  EXPECT_EQ(dram.peek(0xFFFFFFFF), 0);
}

TEST(Dram, DownloadMustFitWhole) {
  Dram dram(16);
  const std::array<uint8_t, 4> data{1, 2, 3, 4};
  // 12 + 4 ends exactly at the size of 16, so it fits.
  EXPECT_TRUE(dram.download(12, data));
  EXPECT_EQ(dram.peek(12), 1);
  EXPECT_EQ(dram.peek(15), 4);
  EXPECT_FALSE(dram.download(13, data));
  EXPECT_FALSE(dram.download(0xFFFFFFFE, data));  // would wrap a 32-bit sum
  // 13 still holds the 2 written by the first download, so the refused ones wrote nothing.
  EXPECT_EQ(dram.peek(13), 2) << "a refused download wrote";
  // An empty download exactly at the end fits.
  EXPECT_TRUE(dram.download(16, {}));
}

}  // namespace
}  // namespace ultrasound
