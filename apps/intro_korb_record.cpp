// intro_korb_record [options] -- [program arguments]: runs intro_korb's (or, with
// --silent, intro_korb_silent's) program headless and writes frames, text screens, logs.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "host/common/audio.h"
#include "host/common/run.h"
#include "host/common/signals.h"
#include "host/headless/recorder.h"
#include "show/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(host::recorder_usage().c_str(), stderr);
    return 0;
  }
  std::string error;
  const auto options = host::parse_recorder_args(args, error);
  if (!options) {
    std::fprintf(stderr, "intro_korb_record: %s\n%s", error.c_str(),
                 host::recorder_usage().c_str());
    return host::kExitUsage;
  }
  host::install_stop_signals();
  const pc::MachineConfig config =
      host::machine_config(options->settings, options->silent ? "INTRO_KORB_SILENT" : "INTRO_KORB",
                           options->program_args);

  const std::clock_t cpu_start = std::clock();
  int code = 0;
  uint64_t frames = 0;
  double emulated_s = 0;
  try {
    std::error_code ec;
    std::filesystem::create_directories(options->out_dir, ec);
    host::HeadlessHost recorder(*options);
    host::power_on_card(options->settings, true);  // a WAV or a null sink is always there
    code = host::run_program(options->silent ? intro_korb_silent_program : intro_korb_program,
                             recorder, config);
    recorder.finish();
    frames = recorder.frames();
  } catch (const host::HostError& e) {
    std::fprintf(stderr, "intro_korb_record: %s\n", e.what());
    return host::kExitHostFailure;
  }
  emulated_s = double(pc::machine().clock.elapsed()) / 1e9;
  const double cpu_s = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  std::fprintf(stderr, "intro_korb_record: %llu frames, %.3f emulated s, %.3f CPU s, exit %d\n",
               static_cast<unsigned long long>(frames), emulated_s, cpu_s, code);
  return code;
}
