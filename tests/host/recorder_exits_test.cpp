// The recorder as a user meets it, run as the built program: every case ends with its exit
// code and says why on standard error; outputs that cannot be written are never reported
// as success; nothing is left under a video's name unless the video is complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/recorder.h"

namespace {

namespace fs = std::filesystem;
using korb_test::read_file;
using korb_test::shell_quote;

// This environment assignment goes before the command in cases that start the program with its
// sound card set.
constexpr const char* kCard = "ULTRASND=240,1,1,11,5";

// One run of the built recorder through a shell. env, args and redirect make the command, and the
// other fields describe what the run must leave behind.
struct ExitCase {
  const char* name;
  std::string env;       // before the command, like "KORB_SEED=1"
  std::string args;      // the recorder's arguments, as a shell writes them
  // A non-empty value replaces the default ">stdout.txt", as ">/dev/full" does; the run then
  // writes nothing into stdout.txt.
  std::string redirect;  // of its standard output ("" : to a file of the case)
  int exit_code;
  std::string message;            // found on standard error ("" : none expected)
  std::string stdout_start;       // what standard output starts with, or "-" for empty
  // This is compared in full with files_left. "help" expects {} although stdout.txt and stderr.txt
  // are written there, so those two files are not counted.
  std::vector<std::string> left;  // every file the run leaves in its folder
};

// Given this overload, gtest uses it to print a parameter, so failures name the case instead of
// dumping the struct's bytes.
void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << c.name;
}

class RecorderExits : public ::testing::TestWithParam<ExitCase> {};

TEST_P(RecorderExits, EndsWithItsCodeAndSaysWhy) {
  const ExitCase& c = GetParam();
  const korb_test::ScratchDir scratch(std::string("exits_") + c.name);
  const fs::path& dir = scratch.path();
  // "exec" replaces the shell with the recorder, so the status waited for is the recorder's own.
  // The env prefix applies to it, and kSmallDisk's trap and ulimit, run by the shell first, carry
  // over. args is inserted unquoted so the shell splits it into words.
  const std::string command =
      c.env + (c.env.empty() ? "" : " ") + "exec " + shell_quote(KORB_RECORDER) + " " + c.args +
      (c.redirect.empty() ? " >stdout.txt" : " " + c.redirect) + " 2>stderr.txt";
  korb_test::Started run(dir, command);
  // A run still going after 60 seconds fails this comparison.
  EXPECT_EQ(run.wait(std::chrono::seconds(60)), c.exit_code);
  const std::string err = read_file(dir / "stderr.txt");
  // With no message expected, find and rfind agree only when "intro_korb_record: " occurs at most
  // once (both npos if absent). A single line from the recorder is tolerated, not two.
  if (c.message.empty())
    EXPECT_EQ(err.find("intro_korb_record: ", 0), err.rfind("intro_korb_record: ")) << err;
  else
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  const std::string out = read_file(dir / "stdout.txt");
  // "-" demands empty output. Otherwise only the first bytes are compared, such as the usage line
  // or the driver banner.
  if (c.stdout_start == "-")
    EXPECT_EQ(out, "");
  else
    EXPECT_EQ(out.substr(0, c.stdout_start.size()), c.stdout_start);
  // Cases stopped by the file size limit expect the partly written file, such as s.wav or
  // frame-00001.png, to remain. Every video case expects nothing left.
  EXPECT_EQ(korb_test::files_left(dir), c.left);
}

// The first line --help prints, matched against the start of standard output. It is also what
// "--bogus --help" prints, with exit code 0.
const std::string kUsage = "usage: intro_korb_record [options] -- [program arguments]\n";
// This is the strerror text for ENOSPC, which writes to /dev/full fail with.
const std::string kNoSpace = "No space left on device";
// A limit on the size of files the recorder writes, as a full disk would set it.
const std::string kSmallDisk = "trap '' XFSZ; ulimit -f 1;";

// Exit codes here: 0 for success and for runs that end with only a note, 64 for bad options or
// values, 70 when an output cannot be written, and 255 in the run stopped at the co-processor
// check. Limits are tested one past their edge: seed 86400000 against 86399999, which still runs,
// and width 8193 against 8192.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderExits,
    ::testing::Values(
        ExitCase{"help", "", "--help", "", 0, "", kUsage, {}},
        ExitCase{"help_after_an_error", "", "--bogus --help", "", 0, "", kUsage, {}},
        ExitCase{"unknown_option", "", "--scale 2", "", 64, "unknown option '--scale'", "-", {}},
        ExitCase{"seed_past_the_day",
                 "",
                 "--seed 86400000",
                 "",
                 64,
                 "bad value for --seed: '86400000' (a time of day in ms, 0 to 86399999)",
                 "-",
                 {}},
        ExitCase{"seed_that_overflowed_the_clock",
                 "KORB_SEED=9223372036000",
                 "--silent",
                 "",
                 64,
                 "bad value for KORB_SEED",
                 "-",
                 {}},
        ExitCase{"seed_last_ms_of_the_day",
                 "",
                 "--silent --seed 86399999 --max-frames 10",
                 "",
                 0,
                 "",
                 "-",
                 {}},
        ExitCase{"video_unknown_container",
                 "",
                 "--video v.xyz",
                 "",
                 64,
                 "--video v.xyz: the name must end in .mp4, .mov, .m4v, .mkv, .webm or .gif",
                 "-",
                 {}},
        ExitCase{"video_lossless_mp4",
                 "",
                 "--video v.mp4 --lossless",
                 "",
                 64,
                 "--lossless: only a .mkv video can be lossless",
                 "-",
                 {}},
        ExitCase{"video_size_bad",
                 "",
                 "--video v.mp4 --video-size 1080",
                 "",
                 64,
                 "bad size for --video-size: '1080' (WIDTHxHEIGHT from 1 to 8192, or 720p, "
                 "1080p, 4k)",
                 "-",
                 {}},
        ExitCase{"frame_size_too_big",
                 "",
                 "--frames 1 --frame-size 8193x6144",
                 "",
                 64,
                 "bad size for --frame-size: '8193x6144'",
                 "-",
                 {}},
        ExitCase{"video_size_odd_for_h264",
                 "",
                 "--video v.mkv --video-size 961x720",
                 "",
                 64,
                 "--video-size 961x720: H.264 takes even sizes only",
                 "-",
                 {}},
        ExitCase{"gif_every_retrace",
                 "",
                 "--video v.gif --fps native",
                 "",
                 64,
                 "--fps native: a GIF shows a frame for 2/100 s at the least",
                 "-",
                 {}},
        ExitCase{
            "fps_bad", "", "--fps 30", "", 64, "bad value for --fps: '30' (60 or native)", "-", {}},
        ExitCase{"from_past_to",
                 "",
                 "--video v.mp4 --from 20 --to 19.5",
                 "",
                 64,
                 "--from 20 is past --to 19.5",
                 "-",
                 {}},
        ExitCase{"from_frame_past_to",
                 "",
                 "--from f1200 --to f1199",
                 "",
                 64,
                 "--from f1200 is past --to f1199",
                 "-",
                 {}},
        // The silent show ends at 67.856 s.
        ExitCase{"clip_past_the_end",
                 "",
                 "--silent --from 100 --video v.mp4 --wav w.wav --hash-log h.log",
                 "",
                 0,
                 "--from 100: the run ended at 67.856 s, after frame 4425, before the clip's "
                 "start: nothing written to v.mp4, w.wav, h.log\n",
                 "-",
                 {}},
        ExitCase{"video_no_folder",
                 "",
                 "--silent --video nowhere/v.mp4",
                 "",
                 70,
                 "cannot write nowhere/v.mp4: No such file or directory",
                 "-",
                 {}},
        ExitCase{"video_of_the_help",
                 "",
                 "--silent --video v.mp4 -- -h",
                 "",
                 0,
                 "no video written to v.mp4: the program ended before its first frame",
                 " CODE  by Zevro",
                 {}},
        ExitCase{"video_without_coprocessor",
                 kCard,
                 "--no-fpu --video v.mp4",
                 "",
                 255,
                 "no video written to v.mp4",
                 "Numeric co-processor required\r\n",
                 {}},
        ExitCase{"wav_full",
                 "",
                 "--silent --wav /dev/full --max-frames 10",
                 "",
                 70,
                 "cannot write /dev/full: " + kNoSpace,
                 "-",
                 {}},
        ExitCase{"wav_too_large",
                 kSmallDisk,
                 "--silent --wav s.wav --max-frames 100",
                 "",
                 70,
                 "cannot write s.wav: File too large",
                 "-",
                 {"s.wav"}},
        ExitCase{"hash_log_full",
                 "",
                 "--silent --hash-log /dev/full --max-frames 10",
                 "",
                 70,
                 "cannot write /dev/full: " + kNoSpace,
                 "-",
                 {}},
        ExitCase{"stdout_file_full",
                 "",
                 "--silent --stdout /dev/full -- -h",
                 "",
                 70,
                 "cannot write /dev/full: " + kNoSpace,
                 "-",
                 {}},
        ExitCase{"own_stdout_full",
                 "",
                 "--silent -- -h",
                 ">/dev/full",
                 70,
                 "cannot write standard output: " + kNoSpace,
                 "-",
                 {}},
        ExitCase{"png_too_large",
                 kSmallDisk,
                 "--silent --frames 1 --max-frames 1",
                 "",
                 70,
                 "cannot write ./frame-00001.png: File too large",
                 "-",
                 {"frame-00001.png"}},
        ExitCase{"text_too_large",
                 kSmallDisk,
                 "--silent --text 1 --max-frames 1",
                 "",
                 70,
                 "cannot write ./frame-00001.txt: File too large",
                 "-",
                 {"frame-00001.txt"}},
        ExitCase{"text_of_a_graphics_frame",
                 "",
                 "--silent --text 1001,1002 --max-frames 1002",
                 "",
                 0,
                 "--text: no text screen of frame 1001-1002: a graphics mode was shown",
                 "-",
                 {}},
        ExitCase{"frames_past_the_end",
                 "",
                 "--silent --frames 5,20-30 --text 40 --max-frames 10",
                 "",
                 0,
                 "--frames: frame 20-30 not reached: the run ended after frame 10",
                 "-",
                 {"frame-00005.png"}},
        // What the program prints belongs to its screen: a show leaves standard output empty
        // (no banner, no empty lines of the screen scrolling), a help screen prints.
        ExitCase{"show_prints_nothing", kCard, "--max-frames 100 -- -nogus", "", 0, "", "-", {}},
        ExitCase{"help_prints", kCard, "-- -h", "", 0, "", " Ultrasound driver Version ", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With --stdout, the program's bytes go to out.bin and the recorder's own standard output stays
// empty.
TEST(RecorderExits, StdoutFileGetsEveryByteOfAShow) {
  const auto run = korb_test::run_recorder(
      "exits_stdout_file", {"--stdout", "out.bin", "--max-frames", "100"}, {}, kCard);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.stdout_bytes, "");
  const std::string bytes = read_file(run.dir / "out.bin");
  // A position of 0 means the file begins with the driver banner, the same text help_prints sees
  // at the start of standard output.
  EXPECT_EQ(bytes.find(" Ultrasound driver Version "), 0u);
  std::string scrolled;  // the sphere scrolls its screen empty with 80 empty lines
  // This builds 80 "\r\n" pairs, 160 bytes, which must end the file.
  for (int i = 0; i < 80; ++i) scrolled += "\r\n";
  EXPECT_TRUE(bytes.ends_with(scrolled));
}

}  // namespace
