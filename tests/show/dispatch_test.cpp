// What each command line runs, in both programs, seen through the headless recorder:
// the show once, the endless show, an information screen, or nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recorder.h"
#include "support/show_length.h"

namespace {

using korb_test::read_hash_log;
using korb_test::run_recorder;

// The sound card's setting, so that the music program gets past its sound start-up.
const std::string kCardEnv = "ULTRASND=240,1,1,11,5";

// The outcomes a command line can select; the test tells them apart by the frames logged around
// the end of the first pass and by what reaches standard output.
enum class Runs { Nothing, ShowOnce, Endless, OnceThenEndless, InfoScreen };

// One command line: its name also names the test instance and, after "dispatch_", the recorder's
// run; silent picks the program without music, which gets --silent and no card setting.
struct DispatchCase {
  const char* name;
  bool silent;
  std::vector<std::string> args;
  Runs runs;
};

void PrintTo(const DispatchCase& c, std::ostream* os) {
  *os << c.name;
}

class DispatchTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchTest, RunsWhatTheFirstArgumentsSelect) {
  const DispatchCase& c = GetParam();
  // With P frames in one pass, logging covers frames P - 5 to P + 50, so a run that reaches the
  // limit logs 56 frames.
  const uint64_t pass = korb_test::kShowFrames;
  const uint64_t limit = pass + 50;
  // Only the frames about the end of the first pass tell these apart: the run goes there
  // without composing and logs from there on.
  const uint64_t from = pass - 5;
  std::vector<std::string> rec = {"--seed",       "5",
                                  "--hash-log",   "hashes.log",
                                  "--from",       "f" + std::to_string(from),
                                  "--max-frames", std::to_string(limit)};
  if (c.silent) rec.push_back("--silent");
  // The music program needs the card setting to get past its sound start-up; the silent one runs
  // with an empty environment string.
  const auto run =
      run_recorder(std::string("dispatch_") + c.name, rec, c.args, c.silent ? "" : kCardEnv);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  const auto log = read_hash_log(run.dir / "hashes.log");
  switch (c.runs) {
    // No frames, and no help text, whose "-nogus" line would show it; only the silent program must
    // also write nothing, as the music one writes its start-up banner first.
    case Runs::Nothing:
      EXPECT_TRUE(log.empty());
      if (c.silent) {
        EXPECT_EQ(run.stdout_bytes, "");
      }
      EXPECT_EQ(run.stdout_bytes.find("-nogus"), std::string::npos) << "no help screen";
      break;
    case Runs::InfoScreen:
      EXPECT_TRUE(log.empty());
      EXPECT_NE(run.stdout_bytes, "");
      break;
    case Runs::ShowOnce:
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.front().frame, from);
      // A single pass stops by itself at frame P, before the frame limit is reached.
      EXPECT_EQ(log.back().frame, pass) << "the show ends by itself";
      break;
    case Runs::Endless:
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back().frame, limit) << "stopped only by the frame limit";
      break;
    case Runs::OnceThenEndless:
      // Every frame from P - 5 to P + 50 is logged; index P - from is frame P, still in mode 0d,
      // and the next frame is back in mode 03, where the show begins.
      ASSERT_EQ(log.size(), limit - from + 1);
      EXPECT_EQ(log[pass - from].mode, "0d") << "the first pass ends in the last scene";
      EXPECT_EQ(log[pass - from + 1].mode, "03") << "then the show starts again";
      break;
  }
}

// The table expects options matched whole and case-sensitively ("-E", "-ee", " -e" run nothing), a
// help or greetings option given first to win over whatever follows, and "-e" to loop from the
// start, but after "-nogus" only after one full pass.
const std::vector<DispatchCase> kCases = {
    {"silent_none", true, {}, Runs::ShowOnce},
    {"silent_e", true, {"-e"}, Runs::Endless},
    {"silent_e_nogus", true, {"-e", "-nogus"}, Runs::Endless},
    {"silent_nogus", true, {"-nogus"}, Runs::ShowOnce},
    {"silent_nogus_x", true, {"-nogus", "x"}, Runs::ShowOnce},
    {"silent_nogus_e", true, {"-nogus", "-e"}, Runs::OnceThenEndless},
    {"silent_E", true, {"-E"}, Runs::Nothing},
    {"silent_NOGUS", true, {"-NOGUS"}, Runs::Nothing},
    {"silent_H_slash", true, {"/H"}, Runs::Nothing},
    {"silent_e_prefix", true, {"-ee"}, Runs::Nothing},
    {"silent_space", true, {" -e"}, Runs::Nothing},
    {"silent_help", true, {"-h", "-e"}, Runs::InfoScreen},
    {"silent_greetinx", true, {"-greetinx", "-e"}, Runs::InfoScreen},
    {"music_none", false, {}, Runs::ShowOnce},
    {"music_e_nogus", false, {"-e", "-nogus"}, Runs::Endless},
    {"music_nogus", false, {"-nogus"}, Runs::ShowOnce},
    {"music_nogus_e", false, {"-nogus", "-e"}, Runs::OnceThenEndless},
    {"music_E", false, {"-E"}, Runs::Nothing},
    {"music_greetinx", false, {"-greetinx"}, Runs::InfoScreen},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, DispatchTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DispatchHelp, EveryHelpOptionGivesTheSameScreen) {
  // If a run writes nothing, first stays empty and the next run's output becomes the reference;
  // the check after the loop fails if every run was empty.
  std::string first;
  for (const char* option : {"-?", "-H", "/h", "-h", "?"}) {
    const auto run = run_recorder("dispatch_help", {"--silent"}, {option});
    EXPECT_EQ(run.exit_code, 0);
    if (first.empty()) first = run.stdout_bytes;
    EXPECT_EQ(run.stdout_bytes, first) << option;
  }
  EXPECT_NE(first, "");
}

}  // namespace
