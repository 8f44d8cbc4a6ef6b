// Stopping the built programs from outside, and what is left on disk: a stop signal during
// the show ends it with 128 + the signal, as a Ctrl-C in a terminal (the whole process
// group) or as a signal to the program alone; a video stopped so is muxed and kept, one
// whose encoding is interrupted or fails leaves nothing under its name. Windows: a signal,
// the close button, the window killed or destroyed from outside, the final screen closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/recorder.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using korb_test::files_left;
using korb_test::read_file;
using korb_test::shell_quote;
using namespace std::chrono_literals;

// An ffmpeg in the case's PATH that has what an MP4 needs, whose picture step takes its input
// and whose mux writes part of its output, leaves a mark and then hangs (or fails), so that
// the mux's end is the test's.
void fake_ffmpeg(const fs::path& dir, bool mux_fails) {
  fs::create_directories(dir / "bin");
  std::string script =
      "#!/bin/sh\n"
      "for last; do :; done\n"
      "case \" $* \" in\n"
      "  *\" -encoders \"*) echo ' V..... libx264'; echo ' A..... aac' ;;\n"
      "  *\" -muxers \"*) echo '  E mov'; echo '  E mp4' ;;\n"
      "  *\" -c:v copy \"*) echo partial >\"$last\"; : >muxing; " +
      std::string(mux_fails ? "echo \"$last: Invalid data\" >&2; exit 1" : "exec sleep 60") +
      " ;;\n"
      "  *) cat >/dev/null; echo picture >\"$last\" ;;\n"
      "esac\n";
  std::ofstream(dir / "bin" / "ffmpeg") << script;
  fs::permissions(dir / "bin" / "ffmpeg", fs::perms::owner_all);
}

enum class To { none, group, program };
enum class When { show, mux };

struct RecorderSignalCase {
  const char* name;
  std::string args;
  When when;
  int sig;
  To to;
  bool fake;  // the fake ffmpeg, whose mux hangs; with sig 0 it fails
  int exit_code;
  std::vector<std::string> left;
  std::string message;
};

void PrintTo(const RecorderSignalCase& c, std::ostream* os) {
  *os << c.name;
}

class RecorderSignals : public ::testing::TestWithParam<RecorderSignalCase> {};

TEST_P(RecorderSignals, EndWithTheSignalsCodeAndKeepWhatIsComplete) {
  const RecorderSignalCase& c = GetParam();
  const korb_test::ScratchDir scratch(std::string("signals_") + c.name);
  const fs::path& dir = scratch.path();
  if (c.fake) fake_ffmpeg(dir, c.sig == 0);
  const std::string path = c.fake ? "PATH=\"$PWD/bin:$PATH\" " : "";
  korb_test::Started run(dir, path + "exec " + shell_quote(KORB_RECORDER) +
                                  " --silent --seed 1000 " + c.args + " >stdout.txt 2>stderr.txt");
  const bool ready = korb_test::wait_until(
      [&] {
        return c.when == When::show ? korb_test::line_count(dir / "h.log") >= 30
                                    : fs::exists(dir / "muxing");
      },
      60s);
  ASSERT_TRUE(ready) << read_file(dir / "stderr.txt");
  if (c.to == To::group) run.signal_group(c.sig);
  if (c.to == To::program) run.signal(c.sig);
  EXPECT_EQ(run.wait(60s), c.exit_code);
  EXPECT_EQ(korb_test::still_running(run.session()), std::vector<std::string>{})
      << "ffmpeg ends with the recorder";
  EXPECT_EQ(files_left(dir), c.left);
  const std::string err = read_file(dir / "stderr.txt");
  EXPECT_NE(err.find(c.message), std::string::npos) << err;
  if (std::count(c.left.begin(), c.left.end(), "v.mp4") > 0) {
    const std::string video = read_file(dir / "v.mp4");
    EXPECT_EQ(video.substr(4, 4), "ftyp") << "a whole MP4 file";
    EXPECT_GT(video.size(), 10000u);
  }
}

const std::string kShow = "--hash-log h.log --max-frames 100000";
const std::string kVideo = "--hash-log h.log --video v.mp4 --max-frames 100000";

INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderSignals,
    ::testing::Values(
        RecorderSignalCase{
            "show_ctrl_c", kShow, When::show, SIGINT, To::group, false, 130, {"h.log"}, "exit 130"},
        RecorderSignalCase{"show_sigterm",
                           kShow,
                           When::show,
                           SIGTERM,
                           To::program,
                           false,
                           143,
                           {"h.log"},
                           "exit 143"},
        RecorderSignalCase{"video_ctrl_c",
                           kVideo,
                           When::show,
                           SIGINT,
                           To::group,
                           false,
                           130,
                           {"h.log", "v.mp4"},
                           "exit 130"},
        RecorderSignalCase{"video_sigterm",
                           kVideo,
                           When::show,
                           SIGTERM,
                           To::program,
                           false,
                           143,
                           {"h.log", "v.mp4"},
                           "exit 143"},
        RecorderSignalCase{"mux_sigterm",
                           "--video v.mp4 --max-frames 20",
                           When::mux,
                           SIGTERM,
                           To::program,
                           true,
                           143,
                           {"muxing"},
                           "no video written to v.mp4: stopped by a signal while encoding it"},
        RecorderSignalCase{"mux_ctrl_c",
                           "--video v.mp4 --max-frames 20",
                           When::mux,
                           SIGINT,
                           To::group,
                           true,
                           130,
                           {"muxing"},
                           "no video written to v.mp4"},
        RecorderSignalCase{"mux_fails",
                           "--video v.mp4 --max-frames 20",
                           When::mux,
                           0,
                           To::none,
                           true,
                           70,
                           {"muxing"},
                           "cannot write v.mp4: ffmpeg could not mux the picture and the sound "
                           "(ffmpeg: "},
        // Killed, the recorder can clean nothing up; its encoder dies with it all the same.
        RecorderSignalCase{"mux_recorder_killed",
                           "--video v.mp4 --max-frames 20",
                           When::mux,
                           SIGKILL,
                           To::program,
                           true,
                           128 + SIGKILL,
                           {"muxing", "v.mp4.partial.mp4", "v.mp4.picture.mov", "v.mp4.sound.wav"},
                           ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the windows, on a display of the test's own

enum class Act { none, sigint_group, sigterm, close, kill_client, destroy, press_space };

struct WindowCase {
  const char* name;
  std::string env;
  std::string command;  // the program and its arguments, redirections
  Act act;
  bool after_show;  // act on the final screen, once the show (fast forwarded) ended
  int exit_code;
  std::string message;  // on standard error; ending in a newline, all of it
  std::string out;      // standard output starts with this ("-": empty)
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowSignals : public ::testing::TestWithParam<WindowCase> {
 protected:
  static void SetUpTestSuite() { xvfb_ = std::make_unique<korb_test::Xvfb>(); }
  static void TearDownTestSuite() { xvfb_.reset(); }
  static std::unique_ptr<korb_test::Xvfb> xvfb_;
};
std::unique_ptr<korb_test::Xvfb> WindowSignals::xvfb_;

const std::string kSilent = shell_quote(KORB_WINDOW_SILENT);
const std::string kMusic = shell_quote(KORB_WINDOW_MUSIC);

TEST_P(WindowSignals, EndsWithItsCode) {
  const WindowCase& c = GetParam();
  ASSERT_TRUE(xvfb_->ok()) << "Xvfb did not start";
  const korb_test::ScratchDir scratch(std::string("window_") + c.name);
  const fs::path& dir = scratch.path();
  const std::string title = c.command.starts_with(kSilent) ? "intro_korb_silent" : "intro_korb";
  korb_test::Started run(dir, "DISPLAY=" + xvfb_->name() +
                                  " SDL_AUDIODRIVER=dummy ULTRASND=240,1,1,11,5 KORB_SCALE=1 " +
                                  c.env + " exec " + c.command +
                                  (c.command.find('>') == std::string::npos ? " >stdout.txt" : "") +
                                  " 2>stderr.txt");
  if (c.act != Act::none) {
    std::optional<Window> window;
    ASSERT_TRUE(
        korb_test::wait_until([&] { return (window = xvfb_->find(title)).has_value(); }, 30s));
    if (c.after_show) {
      // The title says when the program has ended and its final screen stays.
      ASSERT_TRUE(korb_test::wait_until(
          [&] {
            return (window = xvfb_->find(title + " (ended: a key closes the window)")).has_value();
          },
          60s));
      std::this_thread::sleep_for(500ms);
      ASSERT_TRUE(run.running()) << "the final screen stays until a key or the window's close";
    } else {
      std::this_thread::sleep_for(500ms);
    }
    switch (c.act) {
      case Act::sigint_group:
        run.signal_group(SIGINT);
        break;
      case Act::sigterm:
        run.signal(SIGTERM);
        break;
      case Act::close:
        xvfb_->close(*window);
        break;
      case Act::kill_client:
        xvfb_->kill_client(*window);
        break;
      case Act::destroy:
        xvfb_->destroy(*window);
        break;
      case Act::press_space:
        xvfb_->press_space(*window);
        break;
      case Act::none:
        break;
    }
  }
  const int code = run.wait(30s);
  const std::string err = read_file(dir / "stderr.txt");
  EXPECT_EQ(code, c.exit_code) << err;
  if (c.message.ends_with('\n'))
    EXPECT_EQ(err, c.message);
  else
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  const std::string out = read_file(dir / "stdout.txt");
  if (c.out == "-")
    EXPECT_EQ(out, "");
  else
    EXPECT_EQ(out.substr(0, c.out.size()), c.out);
}

const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSignals,
    ::testing::Values(
        WindowCase{"ctrl_c", "", kSilent, Act::sigint_group, false, 130, "", "-"},
        WindowCase{"sigterm", "", kSilent, Act::sigterm, false, 143, "", "-"},
        WindowCase{"closed", "", kSilent, Act::close, false, 130, "", "-"},
        WindowCase{"killed", "", kSilent, Act::kill_client, false, 70,
                   "intro_korb_silent: the connection to the X display broke", "-"},
        WindowCase{"destroyed", "", kSilent, Act::destroy, false, 70,
                   "intro_korb_silent: X error, the window is gone", "-"},
        WindowCase{"final_screen_sigterm", "KORB_SPEED=100", kSilent, Act::sigterm, true, 0, "",
                   "-"},
        WindowCase{"final_screen_closed", "KORB_SPEED=100", kMusic, Act::close, true, 0, "", "-"},
        WindowCase{"final_screen_key", "KORB_SPEED=100", kSilent, Act::press_space, true, 0, "",
                   "-"},
        // Text screens need no window: the help over SSH, without a display.
        WindowCase{"help_without_display", "", kNoDisplay + " " + kMusic + " -h", Act::none, false,
                   0, "", " Ultrasound driver Version "},
        WindowCase{"greetings_without_display", "", kNoDisplay + " " + kSilent + " -greetinx",
                   Act::none, false, 0, "", "GREETINX:"},
        WindowCase{"help_to_a_full_disk", "", kSilent + " -h >/dev/full", Act::none, false, 70,
                   "intro_korb_silent: cannot write standard output: No space left on device", "-"},
        WindowCase{"display_that_does_not_answer", "DISPLAY=:9999 ", kSilent, Act::none, false, 70,
                   "intro_korb_silent: no display: cannot open the X display ':9999' (DISPLAY)\n",
                   "-"},
        // One line of the host's own, none of the window system's libraries.
        WindowCase{"no_window_system", "", kNoDisplay + " " + kSilent, Act::none, false, 70,
                   "intro_korb_silent: no display: DISPLAY and WAYLAND_DISPLAY are unset: no "
                   "window system to use\n",
                   "-"},
        WindowCase{"seed_past_the_day", "KORB_SEED=86400000", kSilent, Act::none, false, 64,
                   "bad value for KORB_SEED: '86400000'", "-"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
