// The windowed music program's sound, as a person meets it: a run that needs no sound opens
// no audio device and says nothing about one; without a device the music plays unheard after
// one line; and what the window plays is the recorder's WAV, sample for sample (SDL's disk
// audio driver writes the device's stream to a file).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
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

constexpr const char* kCard = "ULTRASND=240,1,1,11,5";

void put_module(const fs::path& dir) {
  fs::copy_file(KORB_DEFAULT_MODULE, dir / "data.ZEB");
}

struct QuietCase {
  const char* name;
  std::string env;
  std::string args;
  int exit_code;
};

class WindowSoundQuiet : public ::testing::TestWithParam<QuietCase> {};

// With the module in place, so that only a missing need keeps the device shut.
TEST_P(WindowSoundQuiet, ARunThatNeedsNoSoundSaysNothingAboutIt) {
  const QuietCase& c = GetParam();
  const korb_test::ScratchDir scratch(std::string("window_quiet_") + c.name);
  put_module(scratch.path());
  const std::string cmd = "cd " + shell_quote(scratch.path().string()) +
                          " && env SDL_VIDEODRIVER=dummy " + c.env + " " +
                          shell_quote(KORB_WINDOW_MUSIC) + " " + c.args + " >out 2>err";
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exit_code);
  EXPECT_EQ(read_file(scratch.path() / "err"), "");
  EXPECT_FALSE(read_file(scratch.path() / "out").empty()) << "the program's own words";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSoundQuiet,
    ::testing::Values(
        QuietCase{"help_without_a_device", std::string(kCard) + " KORB_NO_AUDIO=1", "-h", 0},
        QuietCase{"help_with_no_driver", std::string(kCard) + " SDL_AUDIODRIVER=no_such_driver",
                  "-h", 0},
        QuietCase{"unknown_argument", kCard, "--help", 0},
        QuietCase{"card_setting_malformed", "ULTRASND=xyz KORB_NO_AUDIO=1", "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts intro_korb on its own display in a folder with the module; env comes first.
class WindowShow {
 public:
  WindowShow(const std::string& name, const std::string& env)
      : scratch_("window_sound_" + name) {
    put_module(scratch_.path());
    if (!xvfb_.ok()) return;
    run_.emplace(scratch_.path(), "DISPLAY=" + xvfb_.name() + " " + kCard + " " + env +
                                      " exec " + shell_quote(KORB_WINDOW_MUSIC) +
                                      " >out 2>err");
  }
  bool ok() const { return run_.has_value(); }
  const fs::path& dir() const { return scratch_.path(); }
  korb_test::Started& run() { return *run_; }

 private:
  korb_test::ScratchDir scratch_;
  korb_test::Xvfb xvfb_;
  std::optional<korb_test::Started> run_;
};

TEST(WindowSound, WithoutADeviceTheMusicPlaysUnheardAfterOneLine) {
  WindowShow show("no_device", "KORB_NO_AUDIO=1");
  ASSERT_TRUE(show.ok()) << "Xvfb did not start";
  const std::string line =
      "intro_korb: no audio output (KORB_NO_AUDIO is set): the music plays unheard\n";
  ASSERT_TRUE(korb_test::wait_until(
      [&] { return read_file(show.dir() / "err").find('\n') != std::string::npos; }, 60s));
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(show.run().running()) << "the show goes on";
  show.run().signal(SIGTERM);
  EXPECT_EQ(show.run().wait(30s), 143);
  EXPECT_EQ(read_file(show.dir() / "err"), line);
}

// The first sample that is not silence.
size_t first_heard(const std::vector<int16_t>& samples) {
  const auto at = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
  return size_t(at - samples.begin()) & ~size_t(1);  // the frame's left sample
}

TEST(WindowSound, TheWindowPlaysTheRecordersSamples) {
  constexpr size_t kCompared = 15 * 44100 * 2;  // 15 s of stereo samples
  // The device takes its sound a little slower than the wall clock and the window keeps a
  // second of it queued, so that the device never runs dry on a busy machine.
  WindowShow show("disk", "KORB_SEED=7 KORB_AUDIO_MS=1000 SDL_AUDIODRIVER=disk "
                          "SDL_DISKAUDIOFILE=window.raw SDL_DISKAUDIODELAY=13");
  ASSERT_TRUE(show.ok()) << "Xvfb did not start";
  const auto raw = show.dir() / "window.raw";
  const auto played = [&] {
    std::error_code ec;
    const auto bytes = fs::file_size(raw, ec);
    return ec ? 0 : bytes / 2;
  };
  ASSERT_TRUE(korb_test::wait_until([&] { return played() > kCompared + 3 * 44100 * 2; }, 90s))
      << read_file(show.dir() / "err");
  show.run().signal(SIGTERM);
  EXPECT_EQ(show.run().wait(30s), 143);
  EXPECT_EQ(read_file(show.dir() / "err"), "");

  const auto recorded = korb_test::run_recorder(
      "window_sound_recorder", {"--seed", "7", "--wav", "w.wav", "--max-frames", "1250"}, {},
      kCard, put_module);
  ASSERT_EQ(recorded.exit_code, 0) << recorded.stderr_text;
  const auto wav = korb_test::read_wav_samples(recorded.dir / "w.wav");
  std::vector<int16_t> window;
  {
    const std::string bytes = read_file(raw);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      window.push_back(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
  }
  const size_t w0 = first_heard(window), r0 = first_heard(wav);
  ASSERT_GE(window.size(), w0 + kCompared);
  ASSERT_GE(wav.size(), r0 + kCompared);
  const auto differ = std::mismatch(window.begin() + long(w0), window.begin() + long(w0 + kCompared),
                                    wav.begin() + long(r0));
  EXPECT_EQ(differ.first - window.begin() - long(w0), long(kCompared))
      << "the sounds part at sample " << (differ.first - window.begin() - long(w0));
}

}  // namespace
