// The built programs against what a hostile tester or an unlucky user hands them, each run
// as its own process with a time limit: modules that may not be written or read, a pipe, a
// folder or a device named data.ZEB, a closed terminal during a recording and in a window,
// malformed settings and options, a program that ends before its first frame.
// Every case ends in time with its exit code and its line, plays what it can, keeps what
// is complete and leaves no process behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/recorder.h"
#include "support/wav_reader.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using korb_test::read_file;
using korb_test::shell_quote;
using namespace std::chrono_literals;

enum class Program { recorder, window, silent_window };
// What happens once the show runs (the recorder's 30th frame, the window shown).
enum class Act { none, sighup, close };
// What w.wav holds at the end.
enum class Sound { none, silent, heard };

struct HostileCase {
  const char* name;
  std::string setup;  // shell commands in the case's folder before the program starts
  bool another_user;  // the program runs as a user who owns none of the files
  Program program;
  std::string env;   // VAR=value ... for the program
  std::string args;  // the program's arguments, as a shell writes them
  Act act;
  int exit_code;
  std::string message;  // a line on standard error
  Sound sound;
  std::vector<std::string> left;  // every file the run leaves, but for the case's own
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

class Hostile : public ::testing::TestWithParam<HostileCase> {
 protected:
  static void TearDownTestSuite() { xvfb_.reset(); }
  // A display of the suite's own, started for the first window case.
  static korb_test::Xvfb& display() {
    if (!xvfb_) xvfb_ = std::make_unique<korb_test::Xvfb>();
    return *xvfb_;
  }
  static std::unique_ptr<korb_test::Xvfb> xvfb_;
};
std::unique_ptr<korb_test::Xvfb> Hostile::xvfb_;

TEST_P(Hostile, EndsInTimeSaysWhyAndLeavesNothingRunning) {
  const HostileCase& c = GetParam();
  const korb_test::ScratchDir scratch(std::string("hostile_") + c.name);
  const fs::path& dir = scratch.path();
  std::string env = c.env, program = KORB_RECORDER, title;
  if (c.program != Program::recorder) {
    ASSERT_TRUE(display().ok()) << "Xvfb did not start";
    env = "DISPLAY=" + display().name() + " SDL_AUDIODRIVER=dummy KORB_SCALE=1 " + env;
    program = c.program == Program::window ? KORB_WINDOW_MUSIC : KORB_WINDOW_SILENT;
    title = c.program == Program::window ? "intro_korb" : "intro_korb_silent";
  }
  korb_test::Started run(dir, c.setup + (c.setup.empty() ? "" : "; ") + "exec " +
                                  (c.another_user ? korb_test::as_another_user() : "") + "env " +
                                  env + " " + shell_quote(program) + " " + c.args +
                                  " >stdout.txt 2>stderr.txt");
  if (c.act != Act::none) {
    const bool shown = korb_test::wait_until(
        [&] {
          return c.program == Program::recorder ? korb_test::line_count(dir / "h.log") >= 30
                                                : display().find(title).has_value();
        },
        60s);
    ASSERT_TRUE(shown) << read_file(dir / "stderr.txt");
    if (c.act == Act::sighup) run.signal(SIGHUP);
    if (c.act == Act::close) display().close(*display().find(title));
  }
  EXPECT_EQ(run.wait(60s), c.exit_code);
  const std::string err = read_file(dir / "stderr.txt");
  EXPECT_NE(err.find(c.message), std::string::npos) << err;
  if (c.sound == Sound::heard) {
    EXPECT_EQ(err.find("no music"), std::string::npos) << err;
  }
  EXPECT_EQ(run.killed_by(), 0) << "ended by itself, not by the signal's default action";
  EXPECT_EQ(korb_test::still_running(run.session()), std::vector<std::string>{});
  EXPECT_EQ(korb_test::files_left(dir), c.left);

  const std::vector<int16_t> samples = korb_test::read_wav_samples(dir / "w.wav");
  const int peak = korb_test::peak(samples, 0, double(samples.size()) / korb_test::kWavRate);
  if (c.sound == Sound::heard) {
    EXPECT_GT(peak, 1000) << "the music plays";
  }
  if (c.sound == Sound::silent) {
    EXPECT_EQ(peak, 0);
  }
  EXPECT_EQ(fs::exists(dir / "w.wav"), c.sound != Sound::none);
  if (c.sound != Sound::none) {
    const std::string wav = read_file(dir / "w.wav");
    ASSERT_GE(wav.size(), 44u);
    const auto size = uint32_t(uint8_t(wav[40]) | uint8_t(wav[41]) << 8 | uint8_t(wav[42]) << 16 |
                               uint32_t(uint8_t(wav[43])) << 24);
    EXPECT_EQ(size, wav.size() - 44) << "the WAV's header counts every sample";
  }
  if (fs::exists(dir / "v.mp4")) {
    EXPECT_EQ(read_file(dir / "v.mp4").substr(4, 4), "ftyp") << "a whole MP4 file";
  }
}

const std::string kModule = "cp " + shell_quote(KORB_DEFAULT_MODULE) + " data.ZEB";
// Another user writes the outputs in the folder; the module is root's.
const std::string kReadOnlyModule = kModule + " && chmod 444 data.ZEB && chmod 777 .";
const std::string kUnreadableModule = kModule + " && chmod 000 data.ZEB && chmod 777 .";
const std::string kCard = "ULTRASND=240,1,1,11,5";
const std::string kWav = "--wav w.wav --max-frames 350";
const std::string kRecording = "--wav w.wav --video v.mp4 --hash-log h.log --max-frames 100000";

INSTANTIATE_TEST_SUITE_P(
    Cases, Hostile,
    ::testing::Values(
        // The module as installed, readable by all and writable by root only.
        HostileCase{"read_only_module",
                    kReadOnlyModule,
                    true,
                    Program::recorder,
                    kCard,
                    kWav,
                    Act::none,
                    0,
                    "",
                    Sound::heard,
                    {"w.wav"}},
        HostileCase{"unreadable_module",
                    kUnreadableModule,
                    true,
                    Program::recorder,
                    kCard,
                    kWav,
                    Act::none,
                    0,
                    "cannot be read: Permission denied",
                    Sound::silent,
                    {"w.wav"}},
        HostileCase{"pipe_module",
                    "mkfifo data.ZEB",
                    false,
                    Program::recorder,
                    kCard,
                    kWav,
                    Act::none,
                    0,
                    "is a named pipe (FIFO), not a regular file",
                    Sound::silent,
                    {"w.wav"}},
        HostileCase{"folder_module",
                    "mkdir data.ZEB",
                    false,
                    Program::recorder,
                    kCard,
                    kWav,
                    Act::none,
                    0,
                    "is a folder, not a regular file",
                    Sound::silent,
                    {"w.wav"}},
        HostileCase{"device_module",
                    "ln -s /dev/zero data.ZEB",
                    false,
                    Program::recorder,
                    kCard,
                    kWav,
                    Act::none,
                    0,
                    "is a device, not a regular file",
                    Sound::silent,
                    {"w.wav"}},
        // Opened as a file is, a pipe would hold the window at the open for ever.
        HostileCase{"pipe_module_window",
                    "mkfifo data.ZEB",
                    false,
                    Program::window,
                    kCard,
                    "",
                    Act::close,
                    130,
                    "is a named pipe (FIFO), not a regular file",
                    Sound::none,
                    {}},
        // A closed terminal ends a run as SIGTERM does, keeping what it recorded so far.
        HostileCase{"terminal_closed_while_recording",
                    kModule,
                    false,
                    Program::recorder,
                    kCard,
                    kRecording,
                    Act::sighup,
                    129,
                    "exit 129",
                    Sound::heard,
                    {"h.log", "v.mp4", "w.wav"}},
        HostileCase{"terminal_closed_window",
                    "",
                    false,
                    Program::silent_window,
                    "",
                    "",
                    Act::sighup,
                    129,
                    "",
                    Sound::none,
                    {}},
        HostileCase{"scale_out_of_range",
                    "",
                    false,
                    Program::silent_window,
                    "KORB_SCALE=9",
                    "",
                    Act::none,
                    64,
                    "bad value for KORB_SCALE: '9' (1 to 8)",
                    Sound::none,
                    {}},
        HostileCase{"scale_larger_than_the_desktop",
                    "",
                    false,
                    Program::silent_window,
                    "KORB_SCALE=2",
                    "",
                    Act::close,
                    130,
                    "KORB_SCALE=2 asks for a 1280x960 window, larger than the desktop: the "
                    "window is 800x600",
                    Sound::none,
                    {}},
        HostileCase{"sample_memory_out_of_range",
                    "",
                    false,
                    Program::recorder,
                    "KORB_GUS_DRAM_KB=4096",
                    "--max-frames 1",
                    Act::none,
                    64,
                    "bad value for KORB_GUS_DRAM_KB: '4096' (1 to 1024)",
                    Sound::none,
                    {}},
        HostileCase{"empty_settings_are_unset",
                    "",
                    false,
                    Program::recorder,
                    "KORB_VOLUME= KORB_SEED= KORB_SCALE=",
                    "--silent --max-frames 1",
                    Act::none,
                    0,
                    "",
                    Sound::none,
                    {}},
        HostileCase{"no_frames_at_all",
                    "",
                    false,
                    Program::recorder,
                    "",
                    "--max-frames 0",
                    Act::none,
                    64,
                    "bad value for --max-frames: '0' (a number above 0)",
                    Sound::none,
                    {}},
        HostileCase{"frame_zero",
                    "",
                    false,
                    Program::recorder,
                    "",
                    "--frames 0",
                    Act::none,
                    64,
                    "bad frame list for --frames: '0'",
                    Sound::none,
                    {}},
        // A start-up failure: nothing was shown, so nothing was heard either.
        HostileCase{"ends_before_its_first_frame",
                    "",
                    false,
                    Program::recorder,
                    "ULTRASND=bogus",
                    "--wav w.wav --video v.mp4",
                    Act::none,
                    1,
                    "no WAV written to w.wav: the program ended before its first frame without a "
                    "sound",
                    Sound::none,
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
