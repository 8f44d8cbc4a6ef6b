#include "host/headless/record.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "host/common/errors.h"
#include "host/common/signals.h"
#include "host/headless/recorder.h"

namespace host {

int record(const Program& music, const Program& silent, int argc, char** argv) {
  const ParsedCommandLine parsed = parse_recorder_args({argv + 1, argv + argc});
  if (parsed.help) {
    std::fputs(recorder_usage().c_str(), stdout);
    return 0;
  }
  if (!parsed.options) {
    std::fprintf(stderr, "intro_korb_record: %s\n%s", parsed.error.c_str(),
                 recorder_usage().c_str());
    return kExitUsage;
  }
  const RecorderOptions& options = *parsed.options;
  install_stop_signals();

  const std::clock_t cpu_start = std::clock();
  int code = 0;
  uint64_t frames = 0;
  double emulated_s = 0;
  try {
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    ProgramRunner runner(options.settings);
    HeadlessHost recorder(options, runner.console(), runner.audio());
    // The sound always goes somewhere: into the WAV or the video, or into nothing.
    code = runner.run(options.silent ? silent : music, options.program_args, recorder);
    recorder.finish();
    frames = recorder.frames();
    emulated_s = double(runner.console().elapsed_ns()) / 1e9;
  } catch (const HostError& e) {
    std::fprintf(stderr, "intro_korb_record: %s\n", e.what());
    return kExitHostFailure;
  }
  const double cpu_s = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  std::fprintf(stderr, "intro_korb_record: %llu frames, %.3f emulated s, %.3f CPU s, exit %d\n",
               static_cast<unsigned long long>(frames), emulated_s, cpu_s, code);
  return code;
}

}  // namespace host
