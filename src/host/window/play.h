// The main of a program played in a window: host settings from the environment, the
// command line for the program, stop signals, the audio device for a program with music,
// the window.
#pragma once

#include "host/common/run.h"

namespace host {

// Runs the program and returns its exit code, or 64/70 for the host's own failures.
int play_in_window(const Program& program, int argc, char** argv);

}  // namespace host
