// intro_korb in a web page: the music program, or the silent one when the address asks for
// it, with the program's arguments from the address (web/korb-page.js).
#include "host/web/run_page.h"
#include "show/program.h"

int main(int argc, char** argv) {
  return host::run_in_page({"INTRO_KORB", intro_korb_program, "data.ZEB"},
                           {"INTRO_KORB_SILENT", intro_korb_silent_program, {}}, argc, argv);
}
