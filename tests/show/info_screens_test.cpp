// The help and greetings screens as the programs write them to standard output: the lines,
// their fixed parts and lengths, CR LF after each, and exit code 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recorder.h"

namespace {

using korb_test::read_file;
using korb_test::run_recorder;

// Splits standard output into its lines; every line must end with CR LF.
std::vector<std::string> Lines(const std::string& bytes) {
  // A line is whatever comes before each CR LF: "a\r\nb\r\n" gives {"a", "b"} and empty input
  // gives no lines; bytes after the last CR LF, or a lone CR or LF inside a line, fail the test.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "output does not end with CR LF: " << bytes.substr(start);
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos) << lines.back();
    start = end + 2;
  }
  return lines;
}

// The lengths are compared as one vector, so a failure shows the whole layout at once.
std::vector<size_t> Lengths(const std::vector<std::string>& lines) {
  std::vector<size_t> lengths;
  for (const auto& l : lines) lengths.push_back(l.size());
  return lengths;
}

// The standard output of intro_korb_silent for these arguments.
std::string SilentOutput(const std::string& name, const std::vector<std::string>& args) {
  // --stdout sends the program's standard output to out.txt in the run's directory; --silent means
  // no card setting is needed.
  const auto run = run_recorder(name, {"--silent", "--stdout", "out.txt"}, args);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  return read_file(run.dir / "out.txt");
}

void ExpectHelp(const std::string& bytes) {
  const auto lines = Lines(bytes);
  ASSERT_EQ(Lengths(lines), (std::vector<size_t>{37, 37, 31, 37, 44})) << bytes;
  EXPECT_TRUE(lines[0].starts_with(" CODE  by ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with(" MUSIC by ")) << lines[1];
  // " CODE  by " and " MUSIC by " are both 10 characters, so the handle fills columns 10 to 14: no
  // space there, a space at 15 and the opening parenthesis at 16.
  for (int i : {0, 1}) {
    EXPECT_EQ(lines[i].find('('), 16u) << lines[i];
    EXPECT_EQ(lines[i][15], ' ') << lines[i];
    EXPECT_EQ(lines[i].find(' ', 10), 15u) << "the handle is one word: " << lines[i];
  }
  // The first credit line keeps a trailing blank, which its length of 37 counts.
  EXPECT_TRUE(lines[0].ends_with(") ")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(")")) << lines[1];
  EXPECT_EQ(lines[2], "       use -e to loop the intro");
  EXPECT_EQ(lines[3], "       use -nogus to enable sound off");
  EXPECT_EQ(lines[4], " and the - suffix to find secrets messages !");
}

TEST(InfoScreens, HelpForEveryHelpOptionWhateverFollows) {
  const std::vector<std::vector<std::string>> commands = {
      {"-?"},           {"-H"}, {"/h"}, {"-h"}, {"?"}, {"-h", "-e"}, {"?", "-greetinx", "x"},
      {"/h", "-nogus"},
  };
  // Any arguments after the help option are ignored; the trace names the first one or two.
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    ExpectHelp(SilentOutput("info_help", args));
  }
}

TEST(InfoScreens, GreetingsWhateverFollows) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-greetinx"}, std::vector<std::string>{"-greetinx", "-h"}}) {
    // The trace tells the two runs apart by their argument count.
    SCOPED_TRACE(args.size());
    const std::string bytes = SilentOutput("info_greetinx", args);
    const auto lines = Lines(bytes);
    ASSERT_EQ(Lengths(lines), (std::vector<size_t>{39, 39, 43, 43, 43, 53, 37, 37, 37, 52}))
        << bytes;
    // Nine characters of heading padded with 30 blanks to the line's length of 39.
    EXPECT_EQ(lines[0], "GREETINX:" + std::string(30, ' '));
    EXPECT_TRUE(lines[1].starts_with("All ")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(" MEMBERS WORLDWIDE!    ")) << lines[1];
    // Handles, blanks up to column 35, then "/ " and the group.
    for (int i = 2; i <= 5; ++i) {
      EXPECT_EQ(lines[i].find('/'), 35u) << lines[i];
      EXPECT_EQ(lines[i].substr(35, 2), "/ ") << lines[i];
      EXPECT_EQ(lines[i][34], ' ') << lines[i];
      EXPECT_NE(lines[i][0], ' ') << lines[i];
    }
    const auto handles = [](const std::string& l) {
      // Keeps columns 0 to 34 without trailing blanks and counts the handles split by " - ": "A -
      // B - C" gives 3, a single name gives 1.
      const std::string names = l.substr(0, l.find_last_not_of(' ', 34) + 1);
      size_t n = 1;
      for (size_t at = names.find(" - "); at != std::string::npos; at = names.find(" - ", at + 3))
        ++n;
      return n;
    };
    EXPECT_EQ(handles(lines[4]), 1u) << lines[4];
    EXPECT_EQ(handles(lines[5]), 3u) << lines[5];
    // With "/ " at columns 35 and 36, a length of 43 and three trailing blanks, the group fills
    // columns 37 to 39.
    EXPECT_TRUE(lines[4].ends_with("   ")) << lines[4];
    EXPECT_NE(lines[4][39], ' ') << "a group name of three letters: " << lines[4];
    EXPECT_TRUE(lines[5].ends_with(" family")) << lines[5];
    for (int i = 6; i <= 8; ++i) {
      EXPECT_NE(lines[i][0], ' ') << lines[i];
      // The first space must come right after the last non-blank, so each line is one word padded
      // with at least one blank; a line with no blank fails, as find then returns npos.
      EXPECT_EQ(lines[i].find(' '), lines[i].find_last_not_of(' ') + 1) << lines[i];
    }
    // Exactly one " & " in the last line, which ends in a dash.
    EXPECT_EQ(lines[9].find(" & "), lines[9].rfind(" & ")) << lines[9];
    EXPECT_NE(lines[9].find(" & "), std::string::npos) << lines[9];
    EXPECT_EQ(lines[9].back(), '-') << lines[9];
  }
}

// intro_korb writes the same help through its text console; its sound start-up may write
// a banner before it.
TEST(InfoScreens, MusicProgramWritesTheSameHelp) {
  const std::string silent = SilentOutput("info_help_silent", {"-h"});
  ASSERT_FALSE(silent.empty());
  const auto run =
      run_recorder("info_help_music", {"--stdout", "out.txt"}, {"-h"}, "ULTRASND=240,1,1,11,5");
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  // A substring search, because the banner comes before the help in the music program's output.
  EXPECT_NE(read_file(run.dir / "out.txt").find(silent), std::string::npos);
}

}  // namespace
