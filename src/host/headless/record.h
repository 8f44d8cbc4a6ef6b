// The main of the headless recorder: its options, stop signals, one run of either program.
#pragma once

#include "host/common/run.h"

namespace host {

// Runs `music` (or with --silent `silent`) as the command line asks and returns the
// program's exit code, or 64/70 for the recorder's own failures.
int record(const Program& music, const Program& silent, int argc, char** argv);

}  // namespace host
