// The module loader against the emulated card: what lands in the model and in the card's
// memory, and that every way out gives back exactly what was taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "card_setup.h"
#include "mod_builder.h"
#include "music/modfile.h"
#include "support/scratch_dir.h"
#include "ultrasound/card.h"
#include "ultrasound/ultradrv.h"

namespace {

using korb_test::load_module;
using korb_test::ModBuilder;
using ultrasound::card;

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { power_on(ultrasound::CardSettings{}); }
  void TearDown() override { card().power_on(ultrasound::CardSettings{}); }

  static void power_on(const ultrasound::CardSettings& settings) {
    korb_test::open_card_for_music(settings);
  }

  static uint32_t dram_size() { return card().dram().size(); }
  static uint32_t free_bytes() { return card().dram().free_bytes(); }
  static uint8_t peek(int32_t address) { return card().dram().peek(uint32_t(address)); }
  static bool all_card_memory_free() {
    return card().dram().free_blocks() ==
           std::vector<ultrasound::Dram::Block>{{0, card().dram().size()}};
  }
  static bool no_patterns(const MODFile& mod) {
    for (const Sheet& s : mod.Score) {
      if (s.Patt) return false;
    }
    return true;
  }
};

ModBuilder one_sample_module() {
  ModBuilder b;
  b.samples[0] = {"one", 10, 0, 64, 0, 0};
  b.note(0, 0, 0, 1, 428, 0, 0);
  return b;
}

TEST_F(LoaderTest, RefusesWhatIsNotAModule) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool installed = true;
    const char* name_read = "";  // the song name is read before the pattern count
  };
  const ModBuilder good = one_sample_module();
  const std::vector<uint8_t> good_bytes = good.bytes();
  ModBuilder unknown = good;
  unknown.tag = "M.K!";
  ModBuilder lower = good;
  lower.tag = "m.k.";
  ModBuilder old_layout = good;  // 15 instruments, no tag: bytes 1080-1083 are pattern data
  old_layout.tag = std::string("\x00\x00\x01\xAC", 4);
  ModBuilder patternless = good;
  patternless.patterns = 0;
  const std::vector<Case> cases = {
      {"shorter than the header", {good_bytes.begin(), good_bytes.begin() + 1083}},
      {"unknown tag", unknown.bytes()},
      {"tag in lower case", lower.bytes()},
      {"15-instrument layout", old_layout.bytes()},
      {"no room for a pattern", patternless.bytes(), true, "test song"},
      {"driver without configuration", good_bytes, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MODFile mod;
    mod.Name = "left over";
    Ultra_Installed = c.installed;
    EXPECT_FALSE(load_module(c.bytes, mod));
    Ultra_Installed = true;
    EXPECT_EQ(mod.Name, c.name_read);
    EXPECT_TRUE(no_patterns(mod));
    EXPECT_TRUE(all_card_memory_free());
    DumpMODFile(mod);
    EXPECT_TRUE(all_card_memory_free());
  }
}

// Every tag gives its track count; rows are read whole (tracks past 4 skipped), so notes
// of later rows and the sample data after the patterns land where they belong.
TEST_F(LoaderTest, ReadsEveryTagWithItsTrackCount) {
  struct Case {
    const char* tag;
    int channels;
  };
  for (const Case& c : {Case{"M.K.", 4}, Case{"FLT4", 4}, Case{"4CHN", 4}, Case{"M!K!", 4},
                        Case{"FLT8", 8}, Case{"8CHN", 8}, Case{"OCTA", 8}, Case{"6CHN", 6}}) {
    SCOPED_TRACE(c.tag);
    ModBuilder b;
    b.tag = c.tag;
    b.channels = c.channels;
    b.samples[0] = {"s", 10, 0, 64, 0, 0};
    b.note(0, 0, 3, 1, 428, 0, 0);
    b.note(0, 0, c.channels - 1, 2, 300, 0xC, 0x10);  // the last track; ignored when past 3
    b.note(0, 1, 0, 3, 214, 0xC, 0x20);
    b.note(0, 63, 2, 4, 113, 0xF, 0x06);
    MODFile mod;
    ASSERT_TRUE(load_module(b.bytes(), mod));
    EXPECT_EQ(mod.MChans, c.channels);
    EXPECT_EQ(mod.TagField, c.tag);
    EXPECT_TRUE(mod.M31Inst);
    const Pattern& p = *mod.Score[0].Patt;
    if (c.channels > 4) {
      EXPECT_EQ(p[0][3].Period, 428);
    }
    EXPECT_EQ(p[1][0].Period, 214);
    EXPECT_EQ(p[1][0].InstNum, 3);
    EXPECT_EQ(p[63][2].EffArg, 0x06);
    EXPECT_EQ(peek(mod.Instr[1].IMemLoc), ModBuilder::sample_byte(1, 2));
    DumpMODFile(mod);
    EXPECT_TRUE(all_card_memory_free());
  }
}

TEST_F(LoaderTest, UnpacksNotesAndInstrumentRecords) {
  ModBuilder b = one_sample_module();
  b.samples[0].finetune = 5;
  b.samples[0].volume = 48;
  b.samples[1] = {"loud", 0, 0, 0x7F, 0, 0};
  b.song_len = 17;
  b.restart = 3;
  b.note(0, 5, 1, 0x1F, 0xABC, 0xE, 0x93);
  b.note(0, 6, 2, 0xFF, 0xFFF, 0xF, 0xFF);
  MODFile mod;
  ASSERT_TRUE(load_module(b.bytes(), mod));
  const Pattern& p = *mod.Score[0].Patt;
  EXPECT_EQ(p[5][1].InstNum, 31);
  EXPECT_EQ(p[5][1].Period, 0xABC);
  EXPECT_EQ(p[5][1].Effect, 0xE);
  EXPECT_EQ(p[5][1].EffArg, 0x93);
  EXPECT_EQ(p[6][2].InstNum, 255);
  EXPECT_EQ(p[6][2].Period, 4095);
  EXPECT_EQ(p[6][2].Effect, 0xF);
  EXPECT_EQ(mod.Instr[1].ITune, 5);
  EXPECT_EQ(mod.Instr[1].IAmpl, 48);
  EXPECT_EQ(mod.Instr[2].IAmpl, 0x7F);
  EXPECT_EQ(mod.SongLen, 17);
  EXPECT_EQ(mod.EndJump, 3);
  DumpMODFile(mod);
}

TEST_F(LoaderTest, CutsNamesAtTheirFirstZeroByte) {
  ModBuilder b = one_sample_module();
  b.name = "ABCDEFGHIJKLMNOPQRST";
  b.samples[0].name = "abcdefghijklmnopqrstuv";
  b.samples[1].name = std::string("xy\0zzz", 6);
  MODFile mod;
  ASSERT_TRUE(load_module(b.bytes(), mod));
  EXPECT_EQ(mod.Name, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(mod.Instr[1].IName, "abcdefghijklmnopqrstuv");
  EXPECT_EQ(mod.Instr[2].IName, "xy");
  DumpMODFile(mod);

  b.name = std::string("AB\0DEFGHIJ", 10);
  ASSERT_TRUE(load_module(b.bytes(), mod));
  EXPECT_EQ(mod.Name, "AB");
  DumpMODFile(mod);
}

// One sample of 200 words placed at card address 0, so IMemLoc is 1.
TEST_F(LoaderTest, PlacesLoopsOnTheCard) {
  struct Case {
    uint16_t start_words, len_words;
    uint8_t mode;
    int32_t rep_st, rep_nd;  // card addresses
  };
  for (const Case& c : {
           Case{0, 0, 0, 0, 0}, Case{7, 1, 0, 0, 0},  // a loop of one word plays once
           Case{0, 50, 8, 1, 101},                    // start word 0 stays at the first placed byte
           Case{1, 50, 8, 1, 101},                    // start word 1 becomes byte 0 as well
           Case{5, 50, 8, 9, 109},                    // start word 5 becomes byte 8
           Case{3, 100, 8, 5, 205},                   // A + 5 and A + 205 for A = 0
           Case{0, 200, 8, 1, 399},  // a loop to the end from word 0 stops at the end guard
           Case{250, 10, 0, 0, 0},   // a loop beyond the sample is never reached
       }) {
    SCOPED_TRACE(testing::Message() << c.start_words << " " << c.len_words);
    ModBuilder b;
    b.samples[0] = {"loop", 200, 0, 64, c.start_words, c.len_words};
    MODFile mod;
    ASSERT_TRUE(load_module(b.bytes(), mod));
    const Instrument& i = mod.Instr[1];
    EXPECT_EQ(i.IMemLoc, 1);
    EXPECT_EQ(i.ILen, 398);
    EXPECT_EQ(i.IMode, c.mode);
    EXPECT_EQ(i.IRepSt, c.rep_st);
    EXPECT_EQ(i.IRepNd, c.rep_nd);
    DumpMODFile(mod);
    EXPECT_TRUE(all_card_memory_free());
  }
}

// Samples land after their first two bytes, between guard bytes; a sample of 40000 words
// (more than 32767, sent in three blocks) arrives whole; a one-word sample keeps its 2-byte
// block; an empty one gets no memory.
TEST_F(LoaderTest, PlacesSampleDataBetweenGuardBytes) {
  ModBuilder b;
  b.samples[0] = {"plain", 10, 0, 64, 0, 0};
  b.samples[1] = {"empty", 0, 0, 64, 0, 0};
  b.samples[2] = {"long", 40000, 0, 64, 0, 100};
  b.samples[3] = {"tiny", 1, 0, 64, 0, 0};
  b.samples[4] = {"plain2", 4, 0, 64, 0, 0};
  MODFile mod;
  ASSERT_TRUE(load_module(b.bytes(), mod));

  const Instrument& plain = mod.Instr[1];
  EXPECT_EQ(plain.IMemLoc, 1);
  EXPECT_EQ(plain.ILen, 18);
  for (int k = 0; k < 18; ++k) ASSERT_EQ(peek(1 + k), ModBuilder::sample_byte(1, 2 + k)) << k;
  EXPECT_EQ(peek(0), ModBuilder::sample_byte(1, 2));    // copy of the first placed byte
  EXPECT_EQ(peek(19), ModBuilder::sample_byte(1, 19));  // copy of the last

  EXPECT_EQ(mod.Instr[2].IMemLoc, -1);
  EXPECT_EQ(mod.Instr[2].ILen, 0);

  const Instrument& big = mod.Instr[3];
  EXPECT_EQ(big.IMemLoc, 21);
  EXPECT_EQ(big.ILen, 79998);
  for (int k = 0; k < 79998; ++k) {
    ASSERT_EQ(peek(21 + k), ModBuilder::sample_byte(3, 2 + uint32_t(k))) << k;
  }
  EXPECT_EQ(big.IRepSt, 21);
  EXPECT_EQ(big.IRepNd, 221);
  EXPECT_EQ(peek(20), peek(221));  // a loop from the first byte: the guard copies the loop end
  EXPECT_EQ(peek(21 + 79998), ModBuilder::sample_byte(3, 79999));

  const Instrument& tiny = mod.Instr[4];
  EXPECT_EQ(tiny.IMemLoc, 80021);
  EXPECT_EQ(tiny.ILen, 0);
  EXPECT_EQ(mod.Instr[5].IMemLoc, 80023);  // right after the tiny sample's 2-byte block
  EXPECT_EQ(peek(80023), ModBuilder::sample_byte(5, 2));

  EXPECT_EQ(free_bytes(), dram_size() - 20 - 80000 - 2 - 8);
  DumpMODFile(mod);
  EXPECT_TRUE(all_card_memory_free());
  for (int i = 1; i <= 31; ++i) EXPECT_EQ(mod.Instr[i].IMemLoc, -1) << i;
}

// Patterns 0..2 in the file; order entries 0 and 1 play pattern 1, entry 2 plays pattern 0,
// entry 3 names a pattern the file lacks, and nothing plays pattern 2.
TEST_F(LoaderTest, SharesPatternBlocksAndDropsUnusedOnes) {
  ModBuilder b = one_sample_module();
  b.patterns = 3;
  b.orders.fill(9);
  b.orders[0] = 1;
  b.orders[1] = 1;
  b.orders[2] = 0;
  b.orders[3] = 7;
  b.song_len = 4;
  for (int p = 0; p < 3; ++p) b.note(p, 0, 0, 1, 100 + p, 0, 0);
  MODFile mod;
  ASSERT_TRUE(load_module(b.bytes(), mod));
  ASSERT_TRUE(mod.Score[0].Patt && mod.Score[2].Patt);
  EXPECT_EQ(mod.Score[0].Patt, mod.Score[1].Patt);
  EXPECT_EQ((*mod.Score[0].Patt)[0][0].Period, 101);
  EXPECT_EQ((*mod.Score[2].Patt)[0][0].Period, 100);
  EXPECT_EQ(mod.Score[0].Patt.use_count(), 2);  // one block, held only by its two entries
  for (int i = 3; i < 128; ++i) EXPECT_FALSE(mod.Score[i].Patt) << i;

  const std::weak_ptr<Pattern> shared = mod.Score[0].Patt;
  const std::weak_ptr<Pattern> single = mod.Score[2].Patt;
  DumpMODFile(mod);
  EXPECT_TRUE(shared.expired());
  EXPECT_TRUE(single.expired());
  EXPECT_TRUE(no_patterns(mod));
  EXPECT_TRUE(all_card_memory_free());
}

// Patterns no order entry names are passed over, not read: the named ones and the samples
// after them are still found where the file has them.
TEST_F(LoaderTest, PassesOverPatternsNoOrderEntryNames) {
  ModBuilder b = one_sample_module();
  b.patterns = 203;
  b.orders.fill(200);
  b.orders[5] = 2;
  for (int p = 0; p < b.patterns; ++p) b.note(p, 63, 3, 1, 100 + p, 0, 0);
  MODFile mod;
  ASSERT_TRUE(load_module(b.bytes(), mod));
  EXPECT_EQ((*mod.Score[0].Patt)[63][3].Period, 300);
  EXPECT_EQ((*mod.Score[5].Patt)[63][3].Period, 102);
  EXPECT_EQ(peek(mod.Instr[1].IMemLoc), ModBuilder::sample_byte(1, 2)) << "after pattern 202";
  DumpMODFile(mod);
  EXPECT_TRUE(all_card_memory_free());
}

// A valid header and 2 GiB of zeros count two million patterns; the one the orders name
// is read and the load ends at once.
TEST_F(LoaderTest, LoadsAHugeModuleOfZeros) {
  ModBuilder b;
  b.orders.fill(0);
  const korb_test::ScratchDir dir("huge_module");
  const auto path = dir.path() / "data.ZEB";
  const auto bytes = b.bytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::filesystem::resize_file(path, std::numeric_limits<int32_t>::max());  // sparse
  File f;
  Assign(f, path.string());
  Reset(f);
  MODFile mod;
  EXPECT_TRUE(LoadModFile(f, mod, FileSize(f)));
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_TRUE(mod.Score[127].Patt);
  DumpMODFile(mod);
}
// The pattern count comes from the file's size: bytes after the samples that fill a whole
// pattern add one, and the samples are then read one pattern later.
TEST_F(LoaderTest, CountsPatternsFromTheFileSize) {
  struct Case {
    size_t trailing;
    bool third_pattern;
    uint8_t first_placed_byte;
  };
  for (const Case& c : {Case{0, false, ModBuilder::sample_byte(1, 2)},
                        Case{1023, false, ModBuilder::sample_byte(1, 2)},
                        Case{1024, true, ModBuilder::sample_byte(1, 1024 + 2)}}) {
    SCOPED_TRACE(c.trailing);
    ModBuilder b;
    b.samples[0] = {"s", 600, 0, 64, 0, 0};
    b.patterns = 2;
    b.orders.fill(9);
    b.orders[0] = 0;
    b.orders[1] = 1;
    b.orders[2] = 2;
    b.trailing.assign(c.trailing, 0xAA);
    MODFile mod;
    ASSERT_TRUE(load_module(b.bytes(), mod));
    EXPECT_TRUE(mod.Score[1].Patt);
    EXPECT_EQ(bool(mod.Score[2].Patt), c.third_pattern);
    EXPECT_EQ(peek(mod.Instr[1].IMemLoc), c.first_placed_byte);
    DumpMODFile(mod);
    EXPECT_TRUE(all_card_memory_free());
  }
}

TEST_F(LoaderTest, CardOutOfMemoryOnTheTenthSampleReleasesEverything) {
  ultrasound::CardSettings small;
  small.dram_bytes = 9 * 2000 + 1000;
  power_on(small);
  ModBuilder b;
  for (int i = 0; i < 10; ++i) b.samples[i] = {"s", 1000, 0, 64, 0, 0};
  b.patterns = 2;
  b.orders[1] = 1;
  MODFile mod;
  EXPECT_FALSE(load_module(b.bytes(), mod));
  EXPECT_TRUE(all_card_memory_free());
  EXPECT_TRUE(no_patterns(mod));
  for (int i = 1; i <= 31; ++i) EXPECT_EQ(mod.Instr[i].IMemLoc, -1) << i;
  DumpMODFile(mod);  // as the show does after a failed load
  EXPECT_TRUE(all_card_memory_free());
  // The memory is whole again: the same samples fit once one fewer is asked for.
  b.samples[9] = {};
  EXPECT_TRUE(load_module(b.bytes(), mod));
  DumpMODFile(mod);
}

// A file that ends early, with the caller passing the size the module should have.
TEST_F(LoaderTest, ShortReadsFailAndKeepOnlyWhatTheModuleOwns) {
  ModBuilder b;
  for (int i = 0; i < 3; ++i) b.samples[i] = {"s", 100, 0, 64, 0, 0};
  b.patterns = 3;
  b.orders.fill(9);
  b.orders[0] = 0;
  b.orders[1] = 1;
  b.orders[2] = 2;
  const std::vector<uint8_t> whole = b.bytes();
  const int32_t size = int32_t(whole.size());

  // In the second sample's data: every sample block and every pattern is given back.
  const size_t in_samples = b.header_size() + b.pattern_bytes() + 200 + 50;
  MODFile mod;
  EXPECT_FALSE(load_module({whole.begin(), whole.begin() + ptrdiff_t(in_samples)}, mod, size));
  EXPECT_TRUE(all_card_memory_free());
  EXPECT_TRUE(no_patterns(mod));
  DumpMODFile(mod);
  EXPECT_TRUE(all_card_memory_free());

  // In the third pattern: the first two stay with the module until DumpMODFile.
  const size_t in_patterns = b.header_size() + 2 * 1024 + 500;
  EXPECT_FALSE(load_module({whole.begin(), whole.begin() + ptrdiff_t(in_patterns)}, mod, size));
  EXPECT_TRUE(mod.Score[0].Patt && mod.Score[1].Patt);
  EXPECT_FALSE(mod.Score[2].Patt);
  const std::weak_ptr<Pattern> kept = mod.Score[0].Patt;
  DumpMODFile(mod);
  EXPECT_TRUE(kept.expired());
  EXPECT_TRUE(all_card_memory_free());
}

}  // namespace
