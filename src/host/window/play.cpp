#include "host/window/play.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/common/errors.h"
#include "host/common/output_file.h"
#include "host/common/settings.h"
#include "host/common/signals.h"
#include "host/window/audio_device.h"
#include "host/window/window_host.h"

namespace host {

int play_in_window(const PlayOptions& options, int argc, char** argv) {
  const SettingsResult read = settings_from_environment();
  if (!read.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", options.name, read.error.c_str());
    return kExitUsage;
  }
  const Settings& settings = read.settings;
  install_stop_signals();
  try {
    ProgramRunner runner(settings, options.name);
    // The card is always there; without an audio device its sound goes nowhere.
    std::optional<AudioDevice> audio;
    if (options.with_audio) {
      audio.emplace(runner.audio(), settings.volume, !settings.no_audio);
      if (!audio->heard())
        std::fprintf(stderr, "%s: no audio output (%s): the music plays unheard\n", options.name,
                     audio->error().c_str());
    }
    const GpuChoice gpu = !settings.gpu   ? GpuChoice::automatic
                          : *settings.gpu ? GpuChoice::always
                                          : GpuChoice::never;
    WindowHost window({options.name, settings.scale, settings.fullscreen, gpu, settings.speed},
                      runner.console(), audio ? &*audio : nullptr);
    const int code =
        runner.run(options.program, std::vector<std::string>(argv + 1, argv + argc), window);
    OutputFile out = OutputFile::standard_output();
    window.finish_text(out);
    // The program has ended: closing the lingering screen or a signal now ends only the
    // host, and the exit code stays the program's.
    window.linger();
    return code;
  } catch (const HostError& e) {
    std::fprintf(stderr, "%s: %s\n", options.name, e.what());
    return kExitHostFailure;
  }
}

}  // namespace host
