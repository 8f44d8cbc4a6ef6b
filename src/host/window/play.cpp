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

int play_in_window(const Program& program, int argc, char** argv) {
  const char* name = program.command.c_str();
  const SettingsResult read = settings_from_environment();
  if (!read.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", name, read.error.c_str());
    return kExitUsage;
  }
  const Settings& settings = read.settings;
  install_stop_signals();
  try {
    ProgramRunner runner(settings, name);
    // The card is always there; its sound opens the audio device when there is some to hear.
    std::optional<AudioDevice> audio;
    if (program.has_music()) {
      audio.emplace(!settings.no_audio, [name](const std::string& reason) {
        std::fprintf(stderr, "%s: no audio output (%s): the music plays unheard\n", name,
                     reason.c_str());
      });
    }
    const GpuChoice gpu = !settings.gpu   ? GpuChoice::automatic
                          : *settings.gpu ? GpuChoice::always
                                          : GpuChoice::never;
    WindowHost window({name, settings.scale, settings.fullscreen, gpu, settings.speed,
                       settings.volume, settings.audio_ms},
                      runner.console(), audio ? &*audio : nullptr, open_sdl_display,
                      steady_wall_clock(), &runner.inspector());
    const int code =
        runner.run(program, {std::vector<std::string>(argv + 1, argv + argc), {}}, window);
    OutputFile out = OutputFile::standard_output();
    window.finish_text(out);
    // The program has ended: closing the lingering screen or a signal now ends only the
    // host, and the exit code stays the program's.
    window.linger();
    return code;
  } catch (const HostError& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return kExitHostFailure;
  }
}

}  // namespace host
