// intro_korb_silent: the show without the sound card, in a window.
#include "host/window/play.h"
#include "programs.h"

int main(int argc, char** argv) {
  return host::play_in_window(apps::silent_program(), argc, argv);
}
