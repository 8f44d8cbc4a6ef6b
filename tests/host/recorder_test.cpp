// The recorder's command line, and the headless host against a fake console: the frame
// limit.
#include "host/headless/recorder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host/headless/recorder_options.h"
#include "support/fake_console.h"

namespace host {
namespace {

// One command line and what parsing it should give: the help flag, and either no error (options
// are then expected) or the exact message.
struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  bool help;
  std::string error;  // empty: parsed
};

class RecorderCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RecorderCommandLine, ParsesOrSaysWhy) {
  const ParseCase& c = GetParam();
  // The result carries the help flag, an error text and optional options. The checks below treat a
  // parse as giving options or a message, never both.
  const ParsedCommandLine parsed = parse_recorder_args(c.args);
  EXPECT_EQ(parsed.help, c.help);
  // Help wins over everything else on the line, so a help case checks nothing more. This is why
  // help_after_an_error expects no error even though --bogus comes first.
  if (c.help) return;
  EXPECT_EQ(parsed.error, c.error);
  // Options are present exactly when the message is empty. A case with an error expects no
  // options, and a case with no error expects options.
  EXPECT_EQ(parsed.options.has_value(), c.error.empty());
}

// Help counts anywhere before "--" but belongs to the program after it. Zero is refused for
// counts, and frame lists start at 1. For example, "5-2" runs backwards and "0-3" starts at 0, so
// both are refused. Channels run from 1 to 4, and a list may not end in a comma. --from takes
// seconds or f and a frame from 1, so "1:30" and "f0" fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderCommandLine,
    ::testing::Values(
        ParseCase{"nothing", {}, false, ""}, ParseCase{"help", {"--help"}, true, ""},
        ParseCase{"help_after_options", {"--silent", "--out", "x", "-h"}, true, ""},
        ParseCase{"help_after_an_error", {"--bogus", "--help"}, true, ""},
        ParseCase{"help_after_dashes_is_the_programs", {"--", "--help"}, false, ""},
        ParseCase{"unknown", {"--bogus"}, false, "unknown option '--bogus'"},
        ParseCase{"missing_value", {"--out"}, false, "--out needs a value"},
        ParseCase{
            "bad_number", {"--max-frames", "1e3"}, false, "bad number for --max-frames: '1e3'"},
        ParseCase{
            "every_zero", {"--every", "0"}, false, "bad value for --every: '0' (a number above 0)"},
        ParseCase{"max_frames_zero",
                  {"--max-frames", "0"},
                  false,
                  "bad value for --max-frames: '0' (a number above 0)"},
        ParseCase{"bad_list",
                  {"--frames", "5-2"},
                  false,
                  "bad frame list for --frames: '5-2' (frame numbers from 1, like 1,5,100-120)"},
        ParseCase{"frame_zero",
                  {"--text", "0-3"},
                  false,
                  "bad frame list for --text: '0-3' (frame numbers from 1, like 1,5,100-120)"},
        ParseCase{"panel_in_a_gif_of_the_modes_size",
                  {"--video", "v.gif", "--panel"},
                  false,
                  "--panel: a GIF takes the mode's own size, too small for the panel: give "
                  "--video-size"},
        ParseCase{"panel_in_a_gif_sized",
                  {"--video", "v.gif", "--panel", "--video-size", "720p"},
                  false,
                  ""},
        ParseCase{"bad_from",
                  {"--from", "1:30"},
                  false,
                  "bad value for --from: '1:30' (seconds, or f and a frame)"},
        ParseCase{"from_frame_zero",
                  {"--from", "f0"},
                  false,
                  "bad value for --from: 'f0' (seconds, or f and a frame)"},
        ParseCase{"from_seconds", {"--from", "12.5"}, false, ""},
        ParseCase{"clip_of_one_frame", {"--from", "f20", "--to", "f20"}, false, ""},
        // Seconds and a frame are compared by the run itself.
        ParseCase{"clip_from_seconds_to_a_frame", {"--from", "30", "--to", "f20"}, false, ""},
        ParseCase{"lossless_named_4k",
                  {"--video", "v.MKV", "--lossless", "--video-size", "4k", "--fps", "native"},
                  false,
                  ""},
        // FFV1 in RGB and a GIF take any size.
        ParseCase{"lossless_odd_size",
                  {"--video", "v.mkv", "--lossless", "--video-size", "961x721"},
                  false,
                  ""},
        ParseCase{"video_size_zero",
                  {"--video-size", "0x480"},
                  false,
                  "bad size for --video-size: '0x480' (WIDTHxHEIGHT from 1 to 8192, or 720p, "
                  "1080p, 4k)"},
        ParseCase{"bad_seed",
                  {"--seed", "-1"},
                  false,
                  "bad value for --seed: '-1' (a time of day in ms, 0 to 86399999)"},
        ParseCase{"channel_five",
                  {"--mute", "1,5"},
                  false,
                  "bad channel list for --mute: '1,5' (channels 1 to 4, like 1,3)"},
        ParseCase{"channel_zero",
                  {"--solo", "0"},
                  false,
                  "bad channel list for --solo: '0' (channels 1 to 4, like 1,3)"},
        ParseCase{"channel_list_open",
                  {"--solo", "2,"},
                  false,
                  "bad channel list for --solo: '2,' (channels 1 to 4, like 1,3)"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Everything after "--" goes to program_args as given, even words that begin with a dash. Options
// before the dashes are still parsed.
TEST(RecorderCommandLine, ProgramArgumentsFollowTheDashes) {
  const auto parsed = parse_recorder_args({"--silent", "--key-at", "3", "--", "-nogus", "-e"});
  ASSERT_TRUE(parsed.options);
  EXPECT_TRUE(parsed.options->silent);
  EXPECT_EQ(parsed.options->key_at, std::vector<uint64_t>{3});
  EXPECT_EQ(parsed.options->program_args, (std::vector<std::string>{"-nogus", "-e"}));
}

TEST(RecorderCommandLine, MuteAndSoloNameTheModulesChannelsFromOne) {
  // Repeated --mute lists add up, and naming channel 3 twice still leaves it muted. Channels count
  // from 1, so "1,3" sets the indexes 0 and 2 and solo "4" sets index 3.
  const auto parsed = parse_recorder_args({"--mute", "1,3", "--mute", "3", "--solo", "4"});
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->listening.muted, (std::array<bool, 4>{true, false, true, false}));
  EXPECT_EQ(parsed.options->listening.solo, (std::array<bool, 4>{false, false, false, true}));
}

TEST(RecorderCommandLine, UsageListsEveryOptionOnItsOwnLine) {
  const std::string usage = recorder_usage();
  // Each option is searched for as a newline, two spaces, the option and a space. It must
  // therefore begin its own indented line, with its value name followed by further text.
  for (const char* option :
       {"--silent",       "--out DIR",     "--frames LIST",     "--every K",  "--text LIST",
        "--final",        "--stdout FILE", "--hash-log FILE",   "--wav FILE", "--video FILE",
        "--lossless",     "--panel",       "--video-size SIZE", "--fps RATE", "--frame-size SIZE",
        "--hold SECONDS", "--seed MS",     "--key-at N",        "--from T",   "--to T",
        "--mute LIST",    "--solo LIST",   "--max-frames N",    "--no-fpu",   "--help"})
    EXPECT_NE(usage.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

// With max_frames at 3, the host must not ask to stop during the first three frames and must ask
// right after the third.
TEST(HeadlessHost, StopsAtTheFrameLimit) {
  korb_test::FakeConsole console;
  RecorderOptions options;
  options.max_frames = 3;
  HeadlessHost host(options, console);
  // The host is powered on before any frame is handed to it.
  host.on_power_on();
  for (uint64_t n = 1; n <= 3; ++n) {
    // Before each frame, no stop has been asked for yet, so the limit is not reached early.
    EXPECT_FALSE(host.stop_request()) << "before frame " << n;
    // Each frame gets its number n from 1, with the third field growing with n. The same console
    // frame is passed every time.
    host.on_frame({n, 0x13, int64_t(n) * 14'000'000}, console.frame);
  }
  // stop_request reads as false before the limit and equals the exit code 0 after it. A stop with
  // code 0 is therefore told apart from no request at all.
  EXPECT_EQ(host.stop_request(), 0) << "ends with exit code 0 after the last frame asked for";
  // frames() counts the frames handed over: exactly the three, none dropped and none extra.
  EXPECT_EQ(host.frames(), 3u);
}

}  // namespace
}  // namespace host
