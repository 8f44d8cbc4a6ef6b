// Loads any bytes as a module and plays a few seconds of it on the emulated card, then
// releases everything: nothing may read or write out of bounds, leak or crash, and the card
// must end with all its memory free.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "music/modfile.h"
#include "music/modplay.h"
#include "pc/machine/machine.h"
#include "ultrasound/card.h"
#include "ultrasound/ultradrv.h"

namespace {

constexpr uint32_t kCardBytes = 16 * 1024;  // below the input limit, so loads can run out
constexpr size_t kPlayFrames = 3 * 44100;

constexpr const char* kModuleName = "data.ZEB";  // a file in memory, as the show names it

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc::machine().reset(pc::MachineConfig{});
  pc::machine().memory_disk.put(kModuleName, std::vector<uint8_t>(data, data + size));
  ultrasound::CardSettings settings;
  settings.dram_bytes = kCardBytes;
  ultrasound::card().power_on(settings);
  setenv("ULTRASND", "240,1,1,11,5", 1);
  UltraDrvInit();
  if (!UltraOpen(Ultra_Config, 14)) std::abort();

  File in;
  MODFile mod;
  Assign(in, kModuleName);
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
