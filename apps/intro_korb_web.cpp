// intro_korb in a web page: the music program, or the silent one when the address asks for
// it, with the program's arguments from the address (web/korb-page.js).
#include "host/web/run_page.h"
#include "programs.h"

int main(int argc, char** argv) {
  return host::run_in_page(apps::music_program(), apps::silent_program(), argc, argv);
}
