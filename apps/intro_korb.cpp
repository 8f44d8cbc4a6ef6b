// intro_korb: the show with its music, in a window.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/common/audio.h"
#include "host/common/run.h"
#include "host/common/settings.h"
#include "host/common/signals.h"
#include "host/window/audio_device.h"
#include "host/window/window_host.h"
#include "pc/machine.h"
#include "show/program.h"

namespace {

constexpr const char* kName = "intro_korb";

}  // namespace

int main(int argc, char** argv) {
  const host::SettingsResult read = host::settings_from_environment();
  if (!read.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", kName, read.error.c_str());
    return host::kExitUsage;
  }
  const host::Settings& settings = read.settings;

  pc::MachineConfig config;
  config.program_name = "INTRO_KORB";
  config.arguments = std::vector<std::string>(argv + 1, argv + argc);
  config.seed_ms = settings.seed;
  config.has_fpu = !settings.no_fpu;

  host::install_stop_signals();
  try {
    // Without an audio output the card cannot be opened; the program then says so itself.
    std::optional<host::AudioDevice> audio;
    if (!settings.no_audio) audio.emplace();
    if (audio && !audio->ok())
      std::fprintf(stderr, "%s: no audio output: %s\n", kName, audio->error().c_str());
    host::power_on_card(settings, audio && audio->ok());
    host::WindowHost window({kName, settings.scale, settings.fullscreen});
    const int code = host::run_program(intro_korb_program, window, config);
    window.linger();
    return code;
  } catch (const host::HostError& e) {
    std::fprintf(stderr, "%s: %s\n", kName, e.what());
    return host::kExitHostFailure;
  }
}
