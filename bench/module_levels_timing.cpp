// module_levels_timing [--minutes M] [--wav FILE] MODULE...: plays each module as the show
// does (the player on the emulated card, NTSC clock, master volume 5) from its start until the
// song stops or M minutes have passed (default 10), and prints its length, the peak and RMS
// level of the card's output in dBFS (full scale 32768, both sides together, as sox reports
// them) and how many samples sit at the output's limits. With --wav the output of the last
// module is also written as a 44100 Hz stereo WAV. For example:
//   build/module_levels_timing /usr/share/games/tecnoballz/musics/*.mod
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/wav_writer.h"
#include "music/modfile.h"
#include "music/modplay.h"
#include "pc/dos.h"
#include "pc/machine/machine.h"
#include "ultrasound/card.h"
#include "ultrasound/ultradrv.h"

namespace {

constexpr uint8_t kShowVolume = 5;
constexpr size_t kBlockFrames = 4410;

struct Levels {
  bool loaded = false;
  bool stopped = false;  // the song ended under the player's rules
  double seconds = 0;
  int peak = 0;  // largest |sample|
  double sum_squares = 0;
  uint64_t samples = 0;
  uint64_t at_limits = 0;  // samples at -32768 or 32767
};

double dbfs(double level) {
  return level > 0 ? 20 * std::log10(level / 32768.0) : -HUGE_VAL;
}

Levels measure(const std::string& path, double minutes, host::WavWriter* wav) {
  pc::machine().reset(pc::MachineConfig{});
  ultrasound::card().power_on(ultrasound::CardSettings{});
  setenv("ULTRASND", "240,1,1,11,5", 1);
  UltraDrvInit();
  Levels levels;
  if (!UltraOpen(Ultra_Config, 14)) return levels;

  File in;
  MODFile mod;
  Assign(in, path);
  Reset(in);
  const int32_t size = IOResult() == 0 ? FileSize(in) : 0;
  levels.loaded = LoadModFile(in, mod, size) && InitMODPlay(true, mod);
  Close(in);
  IOResult();
  if (levels.loaded) {
    SetMODVolume(kShowVolume);
    StartMod();
    ultrasound::Card& card = ultrasound::card();
    const double rate = card.sample_rate().hz();
    const auto cap = uint64_t(minutes * 60 * rate);
    std::vector<int16_t> out(2 * kBlockFrames);
    uint64_t frames = 0;
    // One more block after the song ends lets the last notes' ramps and fades through.
    bool last_block = false;
    while (frames < cap) {
      card.render(out.data(), kBlockFrames);
      frames += kBlockFrames;
      for (const int16_t s : out) {
        levels.peak = std::max(levels.peak, std::abs(int{s}));
        levels.sum_squares += double(s) * s;
        if (s == INT16_MIN || s == INT16_MAX) ++levels.at_limits;
      }
      levels.samples += out.size();
      if (wav != nullptr) wav->write(out.data(), out.size());
      if (last_block) break;
      if (!card.timer_running(1)) {
        levels.stopped = true;
        levels.seconds = double(card.sample_clock()) / rate;
        last_block = true;
      }
    }
    if (!levels.stopped) levels.seconds = double(frames) / rate;
  }
  StopMod();
  ShutMODPlay();
  DumpMODFile(mod);
  UltraClose();
  return levels;
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 10;
  std::string wav_path;
  std::vector<std::string> modules;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--minutes" && i + 1 < argc) {
      minutes = std::atof(argv[++i]);
    } else if (arg == "--wav" && i + 1 < argc) {
      wav_path = argv[++i];
    } else {
      modules.push_back(arg);
    }
  }
  if (modules.empty() || minutes <= 0) {
    std::fprintf(stderr, "usage: %s [--minutes M] [--wav FILE] MODULE...\n", argv[0]);
    return 64;
  }
  std::printf("%-40s %9s %9s %9s %8s\n", "module", "seconds", "peak dB", "RMS dB", "limits");
  for (size_t m = 0; m < modules.size(); ++m) {
    std::unique_ptr<host::WavWriter> wav;
    Levels l;
    try {
      if (!wav_path.empty() && m + 1 == modules.size()) {
        wav = std::make_unique<host::WavWriter>(wav_path, 44100, 2);
      }
      l = measure(modules[m], minutes, wav.get());
      if (wav) wav->finish();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 70;
    }
    const std::string name = modules[m].substr(modules[m].find_last_of('/') + 1);
    if (!l.loaded) {
      std::printf("%-40s does not load\n", name.c_str());
      continue;
    }
    const double rms = l.samples > 0 ? std::sqrt(l.sum_squares / double(l.samples)) : 0;
    std::printf("%-40s %8.1f%s %9.2f %9.2f %8llu\n", name.c_str(), l.seconds, l.stopped ? " " : "+",
                dbfs(l.peak), dbfs(rms), static_cast<unsigned long long>(l.at_limits));
  }
  std::printf("(+: still playing when the time ran out)\n");
  return 0;
}
