// The windowed music program without an audio device: the emulated card is there all the
// same, so the start-up passes and the show would play unheard, after one line on standard
// error. Runs on SDL's dummy video driver, so no display is needed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/recorder.h"

namespace {

using korb_test::read_file;

struct ProgramRun {
  int exit_code = -1;
  std::string stdout_bytes, stderr_text;
};

ProgramRun run_intro(const std::string& name, const std::string& env) {
  const korb_test::ScratchDir scratch(name);
  const auto& dir = scratch.path();
  const std::string cmd = "cd " + korb_test::shell_quote(dir.string()) +
                          " && env SDL_VIDEODRIVER=dummy ULTRASND=240,1,1,11,5 " + env + " " +
                          korb_test::shell_quote(KORB_WINDOW_MUSIC) + " -h >out 2>err";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir / "out"),
          read_file(dir / "err")};
}

TEST(WindowProgram, WithoutAnAudioDeviceTheCardStartsAndOneLineSaysSo) {
  struct Case {
    const char* name;
    std::string env;
    std::string reason;
  };
  for (const Case& c : {Case{"no_audio", "KORB_NO_AUDIO=1", "KORB_NO_AUDIO is set"},
                        Case{"no_device", "SDL_AUDIODRIVER=no_such_driver", ""}}) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = run_intro(std::string("window_") + c.name, c.env);
    EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_EQ(run.stdout_bytes.find("Could NOT"), std::string::npos) << run.stdout_bytes;
    EXPECT_NE(run.stdout_bytes.find("-nogus"), std::string::npos) << "the help, after the start-up";
    EXPECT_TRUE(run.stderr_text.starts_with("intro_korb: no audio output (" + c.reason))
        << run.stderr_text;
    EXPECT_TRUE(run.stderr_text.ends_with("): the music plays unheard\n")) << run.stderr_text;
    EXPECT_EQ(run.stderr_text.find('\n'), run.stderr_text.size() - 1) << "one line";
  }
}

}  // namespace
