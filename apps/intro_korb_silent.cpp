// intro_korb_silent: the show without the sound card, in a window.
#include "host/window/play.h"
#include "show/program.h"

int main(int argc, char** argv) {
  return host::play_in_window(
      {"intro_korb_silent", {"INTRO_KORB_SILENT", intro_korb_silent_program, {}}, false}, argc, argv);
}
