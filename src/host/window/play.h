// The main of a program played in a window: host settings from the environment, the
// command line for the program, stop signals, optionally the audio device, the window.
#pragma once

#include "host/common/run.h"

namespace host {

struct PlayOptions {
  const char* name;  // for messages and the window title
  Program program;
  bool with_audio;  // the program uses the sound card
};

// Runs the program and returns its exit code, or 64/70 for the host's own failures.
int play_in_window(const PlayOptions& options, int argc, char** argv);

}  // namespace host
