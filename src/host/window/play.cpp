#include "host/window/play.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/common/audio.h"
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

  const pc::MachineConfig config = machine_config(settings, options.program_name,
                                                  std::vector<std::string>(argv + 1, argv + argc));

  install_stop_signals();
  try {
    // Without an audio output the card cannot be opened; the program then says so itself.
    std::optional<AudioDevice> audio;
    if (options.with_audio && !settings.no_audio) audio.emplace();
    if (audio && !audio->ok())
      std::fprintf(stderr, "%s: no audio output: %s\n", options.name, audio->error().c_str());
    power_on_card(settings, audio && audio->ok());
    WindowHost window({options.name, settings.scale, settings.fullscreen});
    const int code = run_program(options.entry, window, config);
    window.linger();
    return code;
  } catch (const HostError& e) {
    std::fprintf(stderr, "%s: %s\n", options.name, e.what());
    return kExitHostFailure;
  }
}

}  // namespace host
