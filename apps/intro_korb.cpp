// intro_korb: the show with its music, in a window.
#include "host/window/play.h"
#include "show/program.h"

int main(int argc, char** argv) {
  return host::play_in_window({"intro_korb", {"INTRO_KORB", intro_korb_program, "data.ZEB"}, true},
                              argc, argv);
}
