// Loads any bytes as a module and plays a few seconds of it on the emulated card, then
// releases everything: nothing may read or write out of bounds, leak or crash, and the card
// must end with all its memory free.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "music/modfile.h"
#include "music/modplay.h"
#include "pc/machine/machine.h"
#include "ultrasound/card.h"
#include "ultrasound/ultradrv.h"

namespace {

constexpr uint32_t kCardBytes = 256 * 1024;  // small, so that large modules run out of memory
constexpr size_t kPlayFrames = 3 * 44100;

const std::string& module_path() {
  static const std::string path =
      (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
      "/korb_fuzz_" + std::to_string(::getpid()) + ".mod";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::FILE* f = std::fopen(module_path().c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  pc::machine().reset(pc::MachineConfig{});
  ultrasound::CardSettings settings;
  settings.dram_bytes = kCardBytes;
  ultrasound::card().power_on(settings);
  setenv("ULTRASND", "240,1,1,11,5", 1);
  UltraDrvInit();
  if (!UltraOpen(Ultra_Config, 14)) std::abort();

  File in;
  MODFile mod;
  Assign(in, module_path());
  Reset(in);
  const int32_t file_size = IOResult() == 0 ? FileSize(in) : 0;
  if (LoadModFile(in, mod, file_size) && InitMODPlay(true, mod)) {
    SetMODVolume(5);
    StartMod();
    ultrasound::card().render(kPlayFrames);
  }
  Close(in);
  IOResult();
  // The show's shutdown runs these whatever happened before.
  StopMod();
  ShutMODPlay();
  DumpMODFile(mod);
  if (ultrasound::card().dram().free_bytes() != ultrasound::card().dram().size()) std::abort();
  UltraClose();
  return 0;
}
