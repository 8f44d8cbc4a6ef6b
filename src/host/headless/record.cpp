/*
 * Runs the recorder from its command line. It parses the options and, on --help or a bad option,
 * prints the usage and returns before anything runs. Otherwise it builds a ProgramRunner and a
 * HeadlessHost over the runner's console, runs the chosen program through that host, and lets the
 * host finish its outputs. It ends with one summary line on standard error. A HostError thrown
 * anywhere in the run ends it with a message and kExitHostFailure, and no summary line is printed
 * then.
 */
#include "host/headless/record.h"

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/common/errors.h"
#include "host/common/output_file.h"
#include "host/common/signals.h"
#include "host/headless/messages.h"
#include "host/headless/recorder.h"

namespace host {

namespace {

// Adds user and system time, whole seconds and microseconds apart. For example, 1 s 500000 µs user
// and 0 s 250000 µs system gives 1.75.
double cpu_seconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int fail(const std::string& message) {
  recorder_says(message);
  return kExitHostFailure;
}

}  // namespace

int record(const Program& music, const Program& silent, int argc, char** argv) {
  const ParsedCommandLine parsed = parse_recorder_args({argv + 1, argv + argc});
  if (parsed.help) {
    try {
      OutputFile out = OutputFile::standard_output();
      out.write(recorder_usage());
      out.close();
    } catch (const HostError& e) {
      return fail(e.what());
    }
    return 0;
  }
  if (!parsed.options) {
    recorder_says(parsed.error);
    std::fputs(recorder_usage().c_str(), stderr);
    return kExitUsage;
  }
  const RecorderOptions& options = *parsed.options;
  // Stop signals are installed only once the options are good, so --help and usage errors return
  // before this point.
  install_stop_signals();

  int code = 0;
  uint64_t frames = 0;
  double emulated_s = 0;
  try {
    std::error_code ec;
    // The error code swallows any failure, so a folder that cannot be made is not reported here.
    std::filesystem::create_directories(options.out_dir, ec);
    ProgramRunner runner(options.settings, kRecorderName);
    runner.inspector().listen(options.listening);
    HeadlessHost recorder(options, runner.console(), &runner.inspector());
    // The host is given to the run. The --from moment tells the run where the outputs begin.
    code = runner.run(options.silent ? silent : music, {options.program_args, options.key_at},
                      recorder, options.from);
    // Signals from here on interrupt what is left to do (the video's encoding).
    if (!recorder.finish(stop_signal_count())) code = signal_exit_code().value_or(code);
    frames = recorder.frames();
    emulated_s = double(runner.console().elapsed_ns()) / 1e9;
  } catch (const HostError& e) {
    return fail(e.what());
  }
  std::fprintf(stderr, "%s: %llu frames, %.3f emulated s, %.3f CPU s", kRecorderName,
               static_cast<unsigned long long>(frames), emulated_s, cpu_seconds(RUSAGE_SELF));
  // The children's CPU time is added only when a video was asked for.
  if (!options.video.empty())
    std::fprintf(stderr, " (ffmpeg %.3f CPU s)", cpu_seconds(RUSAGE_CHILDREN));
  std::fprintf(stderr, ", exit %d\n", code);
  return code;
}

}  // namespace host
