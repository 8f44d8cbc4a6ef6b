// The main program. This unit is compiled twice: with KORB_MUSIC=1 it is intro_korb, which
// starts the sound card before anything else and plays the module during the show; with
// KORB_MUSIC=0 it is intro_korb_silent.
#include "display/kernel.h"
#include "pc/dos.h"
#include "show/info_screens.h"
#include "show/program.h"
#include "show/show.h"

#if KORB_MUSIC
#include "music/modfile.h"
#include "music/modplay.h"
#include "music/sound_startup.h"
#include "pc/bios.h"
#include "ultrasound/ultradrv.h"
#endif

namespace {

#if KORB_MUSIC
File InF;
bool Result = false;
MODFile MyMOD;

// Loads "data.ZEB" and starts the player; any failure leaves the show silent.
void MusicStart() {
  Assign(InF, "data.ZEB");
  Reset(InF);
  const int32_t size = IOResult() == 0 ? FileSize(InF) : 0;
  Result = LoadModFile(InF, MyMOD, size);
  Close(InF);
  IOResult();
  if (Result && InitMODPlay(true, MyMOD)) {
    setta_grx(3);
    SetMODVolume(5);
    StartMod();
  }
}

// The console binds to the screen: a graphics mode gives way to 80x25 colour text.
void ConsoleInit() {
  Registers regs;
  regs.ax = 0x0F00;  // current mode in AL
  Intr(0x10, regs);
  const uint8_t mode = uint8_t(regs.ax);
  if (mode != 7 && mode > 3) setta_grx(3);
}
#endif

void MainProgram() {
  if (ParamStr(1) == "-greetinx") GREEETINX();
  if (ParamStr(1) == "-?" || ParamStr(1) == "-H" || ParamStr(1) == "/h" || ParamStr(1) == "-h" ||
      ParamStr(1) == "?")
    HELP();
#if KORB_MUSIC
  if (ParamStr(1) != "-nogus") MusicStart();
#endif
  if (ParamStr(1).empty()) looper();
  if (ParamStr(1) == "-e") looped();
  if (ParamStr(1) == "-nogus") looper();
  if (ParamStr(1) == "-nogus" && ParamStr(2) == "-e") looped();
#if KORB_MUSIC
  if (ParamStr(1) != "-nogus") {
    StopMod();
    ShutMODPlay();
    DumpMODFile(MyMOD);
  }
#endif
  Halt(0);
}

}  // namespace

#if KORB_MUSIC
void intro_korb_program() {
  if (!Test8087()) {
    WriteLn("Numeric co-processor required");
    Halt(255);
  }
  UltraDrvInit();
  ConsoleInit();
  SoundDeviceStartup();
  MainProgram();
}
#else
void intro_korb_silent_program() {
  MainProgram();
}
#endif
