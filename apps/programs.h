// The two programs of this PC, as every host starts them: the intro with its music and the
// intro without the music subsystem. Functions, so that a host links only the one it runs.
#pragma once

#include "host/common/run.h"
#include "music/modplay.h"
#include "show/program.h"

namespace apps {

inline host::Program music_program() {
  return {"intro_korb", "INTRO_KORB", intro_korb_program, "data.ZEB", MODPlayerView};
}

inline host::Program silent_program() {
  return {"intro_korb_silent", "INTRO_KORB_SILENT", intro_korb_silent_program, {}};
}

}  // namespace apps
