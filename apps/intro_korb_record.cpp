// intro_korb_record [options] -- [program arguments]: runs intro_korb's (or, with
// --silent, intro_korb_silent's) program headless and writes frames, text screens, logs.
#include "host/headless/record.h"
#include "programs.h"

int main(int argc, char** argv) {
  return host::record(apps::music_program(), apps::silent_program(), argc, argv);
}
