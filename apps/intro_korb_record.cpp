// intro_korb_record [options] -- [program arguments]: runs intro_korb's (or, with
// --silent, intro_korb_silent's) program headless and writes frames, text screens, logs.
#include "host/headless/record.h"
#include "show/program.h"

int main(int argc, char** argv) {
  return host::record({"INTRO_KORB", intro_korb_program, "data.ZEB"},
                      {"INTRO_KORB_SILENT", intro_korb_silent_program, {}}, argc, argv);
}
