// Running one program on the emulated PC and its sound card. This is the one part of the
// hosts that reaches the machine and the card themselves: every host is handed their
// console and audio source and uses nothing else.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/common/audio_source.h"
#include "host/common/settings.h"
#include "pc/host.h"

namespace pc {
struct MachineConfig;
}

namespace host {

using ProgramEntry = void (*)();

// A program of this PC: its name as the DOS prompt shows it, its entry, and the module it
// plays its music from, if it has music.
struct Program {
  std::string prompt_name;
  ProgramEntry entry = nullptr;
  std::string music_file;
};

class ProgramRunner {
 public:
  // name: what the host's own messages on standard error begin with.
  ProgramRunner(const Settings& settings, std::string name)
      : settings_(settings), name_(std::move(name)) {}

  pc::Console& console() const;
  AudioSource& audio() const;

  // Powers the machine and its sound card on with the settings (clock seed, coprocessor;
  // the card's port, sample memory and test faults) and the command line, runs the program
  // with host attached to its end and returns its exit code. The card is there whether or
  // not the host has somewhere for its sound to go. A program with music that plays none
  // gets a line on standard error saying why, once its show starts (or at its end).
  int run(const Program& program, const std::vector<std::string>& arguments, pc::Host& host);

 private:
  Settings settings_;
  std::string name_;
};

// Resets the machine to power-on with config, attaches host, runs entry to its end and
// returns the program's exit code (a return from entry ends the program with code 0). For
// tests and benchmarks that set the machine up themselves.
int run_program(ProgramEntry entry, pc::Host& host, const pc::MachineConfig& config);

}  // namespace host
