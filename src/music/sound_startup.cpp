#include "music/sound_startup.h"

#include <string_view>

#include "pc/crt.h"
#include "pc/dos.h"
#include "ultrasound/ultradrv.h"

namespace {

constexpr int Init_Voices = 14;  // 14 active voices give 44100 Hz output
constexpr std::string_view kCreditNotice = "Emulated wavetable card for KORB";
static_assert(kCreditNotice.size() == 32);

PFV SaveExit = nullptr;

// Closes the card at every program end, then hands over to the exit procedure it replaced.
void ShutDown() {
  ExitProc() = SaveExit;
  if (!UltraClose()) WriteLn("Could NOT shut down the UltraSound correctly.");
}

[[noreturn]] void Fail(std::string_view message, int code) {
  WriteLn();
  WriteLn(message);
  Halt(code);
}

}  // namespace

void SoundDeviceStartup() {
  GotoXY(1, 24);
  SetTextAttr(0x4F);
  ClrEol();
  Write(" Ultrasound driver Version " + UltraVersionStr());
  GotoXY(47, WhereY());
  Write(kCreditNotice);
  SetTextAttr(0x07);
  WriteLn();
  ClrEol();

  if (!Ultra_Installed) Fail("ULTRASND Environment variable NOT found.", 1);
  if (!UltraProbe(Ultra_Config.Base_Port))
    Fail("Could NOT find an UltraSound Card at the port specified.", 2);
  if (!UltraOpen(Ultra_Config, Init_Voices))
    Fail("Could NOT initialize (open) the UltraSound for use.", 3);
  SaveExit = ExitProc();
  ExitProc() = ShutDown;
  if (!UltraReset(Init_Voices)) Fail("Could NOT reset the UltraSound.", 4);
  Delay(800);  // the banner stays readable
}
