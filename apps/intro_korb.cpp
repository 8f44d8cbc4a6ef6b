// intro_korb: the show with its music, in a window.
#include "host/window/play.h"
#include "programs.h"

int main(int argc, char** argv) {
  return host::play_in_window(apps::music_program(), argc, argv);
}
