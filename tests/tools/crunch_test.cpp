// The picture cruncher: its encoding rules on small pictures, its complaints about bad
// sources, and the pictures it built, decoded by the real decoder back into their sources.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../tools/crunch_encode.h"
#include "display/pictures.h"
#include "display/uncrunch.h"
#include "pc/io.h"
#include "support/recorder.h"
#include "support/text_page.h"

namespace {

// Parses a picture source and records a test failure carrying the parser's message and the source
// text when it is refused. It then returns an empty Picture, so the caller goes on and fails on
// content instead of reading a missing value.
crunch::Picture Parse(const std::string& source) {
  std::string error;
  const auto picture = crunch::parse_picture(source, error);
  EXPECT_TRUE(picture) << error << "\n" << source;
  return picture.value_or(crunch::Picture{});
}

// One encoding rule: a named picture source and the exact byte sequence crunch::encode must give
// for it.
struct EncodeCase {
  const char* name;
  std::string source;
  std::vector<uint8_t> bytes;
};

// Lets gtest print the case's name instead of dumping the struct's bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) {
  *os << c.name;
}

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, GivesTheShortestCodes) {
  EXPECT_EQ(crunch::encode(Parse(GetParam().source)), GetParam().bytes);
}

// In these expectations a run's count byte is its length minus one. For example, runs_end_at_256
// splits 300 cells of 'X' into runs of 256 and 44, written with counts 255 and 43. Each picture
// line closes with 24 even when it is empty, and trailing blanks on black are left out.
const EncodeCase kEncodeCases[] = {
    {"colour_only_where_it_changes",
     "size 80 2\ntext\n|AAB\n|C\ncolours\n|FFC\n|C\n",
     {15, 'A', 'A', 12, 'B', 24, 'C', 24}},
    {"every_line_ends_even_when_empty", "size 80 3\ntext\n|A\ncolours\n|7\n", {7, 'A', 24, 24, 24}},
    {"two_blanks_as_they_are",
     "size 80 1\ntext\n|A  B\ncolours\n|1..1\n",
     {1, 'A', ' ', ' ', 'B', 24}},
    {"three_blanks_as_a_run",
     "size 80 1\ntext\n|A   B\ncolours\n|1...1\n",
     {1, 'A', 25, 2, 'B', 24}},
    {"three_alike_as_they_are", "size 80 1\ntext\n|███\ncolours\n|444\n", {4, 219, 219, 219, 24}},
    {"four_alike_as_a_run", "size 80 1\ntext\n|████\ncolours\n|4444\n", {4, 26, 3, 219, 24}},
    {"runs_end_at_256",
     "size 300 1\ntext\n|" + std::string(300, 'X') + "\ncolours\n|" + std::string(300, 'F') + "\n",
     {15, 26, 255, 'X', 26, 43, 'X', 24}},
    {"trailing_blanks_on_black_left_out",
     "size 80 1\ntext\n|AB    \ncolours\n|FF  3F\n",
     {15, 'A', 'B', 24}},
    {"trailing_blanks_on_grey_kept",
     "size 80 1\nkey w 70\ntext\n|AB  \ncolours\n|FFww\n",
     {15, 'A', 'B', 0, 23, ' ', ' ', 24}},
    // From black on black, grey takes one code; after the word a blank on black needs only
    // the background code, which leaves it in attribute 0.
    {"blank_after_a_grey_word",
     "size 80 1\nkey w 70\ntext\n|AB C\ncolours\n|ww.F\n",
     {23, 'A', 'B', 16, ' ', 15, 'C', 24}},
    {"blink", "size 80 1\nkey b 8F\ntext\n|AB\ncolours\n|Fb\n", {15, 'A', 27, 'B', 24}},
    {"control_character_as_a_run", "size 80 1\ntext\n|☺\ncolours\n|F\n", {15, 26, 0, 1, 24}},
    {"leading_blanks_written", "size 80 1\ntext\n|   A\ncolours\n|...2\n", {25, 2, 2, 'A', 24}},
};

// Names each instance after its case, so a failure names the broken rule.
INSTANTIATE_TEST_SUITE_P(Rules, EncodeTest, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused source and a fragment its error message must contain.
struct BadSource {
  const char* name;
  std::string source;
  const char* complaint;
};

TEST(ParsePicture, SaysWhatIsWrongWithABadSource) {
  const BadSource cases[] = {
      {"no_colour", "size 80 1\ntext\n|AB\ncolours\n|F\n",
       "picture line 0 column 1: character without"},
      {"unknown_letter", "size 80 1\ntext\n|A\ncolours\n|x\n", "unknown colour letter 'x'"},
      {"not_cp437", "size 80 1\ntext\n|€\ncolours\n|F\n", "not in code page 437"},
      {"too_wide", "size 2 1\ntext\n|ABC\ncolours\n|FFF\n", "wider"},
      {"too_deep", "size 80 1\ntext\n|A\n|B\ncolours\n|F\n|F\n", "more lines"},
      {"colour_lines_missing", "size 80 2\ntext\n|A\n|B\ncolours\n|F\n", "differ in lines"},
      {"built_in_key", "size 80 1\nkey F 70\ntext\n|A\ncolours\n|F\n", "\"key\""},
      {"no_colours", "size 80 1\ntext\n|A\n", "missing"},
  };
  for (const BadSource& c : cases) {
    std::string error;
    EXPECT_FALSE(crunch::parse_picture(c.source, error)) << c.name;
    // Only the given fragment must appear, so the parser may add context such as line and column
    // around it.
    EXPECT_NE(error.find(c.complaint), std::string::npos) << c.name << ": " << error;
  }
}

// Runs the built tool named by KORB_CRUNCH through the shell, once on a good source and once on a
// bad one.
TEST(CrunchTool, WritesTheArraysOrFailsOnABadSource) {
  const std::filesystem::path tool = KORB_CRUNCH;
  const auto scratch = korb_test::scratch_dir("crunch_tool");
  const std::filesystem::path& dir = scratch->path();
  const std::string good = "size 80 2\ntext\n|AB\ncolours\n|3F\n";
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // tool reads it.
  std::ofstream(dir / "good.txt") << good;
  std::ofstream(dir / "bad.txt") << "size 80 1\ntext\n|A\ncolours\n|?\n";
  // Builds "tool --out out.cpp --picture PIC source 2>err.txt" with every path quoted, and returns
  // std::system's status, which is 0 when the tool succeeds.
  const auto run = [&](const std::string& source) {
    const std::string cmd = korb_test::shell_quote(tool.string()) + " --out " +
                            korb_test::shell_quote((dir / "out.cpp").string()) + " --picture PIC " +
                            korb_test::shell_quote((dir / source).string()) + " 2>" +
                            korb_test::shell_quote((dir / "err.txt").string());
    return std::system(cmd.c_str());
  };

  ASSERT_EQ(run("good.txt"), 0) << korb_test::read_file(dir / "err.txt");
  const std::string cpp = korb_test::read_file(dir / "out.cpp");
  // Traces "size 80 2", "AB", "3F": colour 3, 'A' (65), colour F (15), 'B' (66), then two line
  // ends (24), one per line of the size. That is 6 bytes and a depth of 2.
  EXPECT_NE(cpp.find("3, 65, 15, 66, 24, 24,"), std::string::npos) << cpp;
  EXPECT_NE(cpp.find("const int16_t PIC_LENGTH = 6;"), std::string::npos) << cpp;
  EXPECT_NE(cpp.find("const int PIC_DEPTH = 2;"), std::string::npos) << cpp;

  std::filesystem::remove(dir / "out.cpp");
  EXPECT_NE(run("bad.txt"), 0);
  // The message must start with the source's path and then the picture location, which is how the
  // tool reports which file was bad.
  EXPECT_NE(korb_test::read_file(dir / "err.txt").find("bad.txt: picture line 0"),
            std::string::npos);
}

// The built pictures, decoded into a marked text page, give back every cell their source
// writes, and leave every other cell alone.
struct BuiltPicture {
  const char* source;
  // The crunched bytes as built into the program.
  const uint8_t* data;
  // Read through the pointer only when the test runs.
  const int16_t* length;
};

void PrintTo(const BuiltPicture& p, std::ostream* os) {
  *os << p.source;
}

class BuiltPictureTest : public ::testing::TestWithParam<BuiltPicture> {};

TEST_P(BuiltPictureTest, DecodesBackToItsSource) {
  const BuiltPicture& p = GetParam();
  const crunch::Picture picture = Parse(korb_test::read_file(
      std::filesystem::path(KORB_SOURCE_DIR) / "src/display/pictures" / p.source));
  // Parse returns an empty Picture on failure, and the loops below would then expect nothing at
  // all.
  ASSERT_FALSE(picture.lines.empty());

  using korb_test::kMarkAttr;
  using korb_test::kMarkChar;
  using korb_test::kTextSegment;
  // Each text cell takes two bytes, the character at 2*cell and the attribute at 2*cell+1, as the
  // reads below use them.
  constexpr int kCells = korb_test::kTextWindow / 2;
  // Fills the page with a marker cell, so any cell the decoder does not write still holds the
  // marker and can be told apart.
  korb_test::mark_text_page();
  // kPictureAt is a byte offset into the page, which is why the cell index below halves it.
  UNCRUNCH(p.data, kPictureAt, *p.length);

  // What each cell should hold: the source's cells up to the last one that is not a blank
  // on black; a blank whose colour does not matter only needs a black background.
  std::vector<crunch::Cell> expected(kCells, crunch::Cell{kMarkChar, kMarkAttr});
  // For these cells only the background bits are checked, as the source leaves their foreground
  // free.
  std::vector<bool> any_foreground(kCells, false);
  for (size_t l = 0; l < picture.lines.size(); ++l) {
    const auto& line = picture.lines[l];
    size_t end = line.size();
    while (end > 0 && crunch::detail::is_plain_blank(line[end - 1])) --end;
    for (size_t c = 0; c < end; ++c) {
      const size_t cell = kPictureAt / 2 + 80 * l + c;
      expected[cell] = line[c];
      any_foreground[cell] = line[c].attr == crunch::kAnyForeground;
    }
  }
  int wrong = 0;
  // Stops after 10 wrong cells, so that one broken picture does not flood the output.
  for (int cell = 0; cell < kCells && wrong < 10; ++cell) {
    const uint8_t ch = peekb(kTextSegment, uint16_t(2 * cell));
    const uint8_t attr = peekb(kTextSegment, uint16_t(2 * cell + 1));
    const bool ok =
        ch == expected[cell].ch &&
        (any_foreground[cell] ? (attr & 0x70) == 0 : attr == uint8_t(expected[cell].attr));
    if (!ok) {
      ++wrong;
      ADD_FAILURE() << p.source << ": row " << cell / 80 << ", column " << cell % 80 << " holds "
                    << int(ch) << "/" << int(attr) << ", expected " << int(expected[cell].ch) << "/"
                    << expected[cell].attr;
    }
  }
}

// Each built picture is paired with its source file. Instances are named from their index, since
// the file names hold a dot.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BuiltPictureTest,
    ::testing::Values(BuiltPicture{"imag.txt", IMAG, &IMAG_LENGTH},
                      BuiltPicture{"imagedata.txt", IMAGEDATA, &IMAGEDATA_LENGTH}),
    [](const auto& info) { return std::string(info.index == 0 ? "IMAG" : "IMAGEDATA"); });

}  // namespace
