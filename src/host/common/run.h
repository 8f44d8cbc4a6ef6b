// Running one program on the machine: power-on, the program's entry, its end.
#pragma once

#include <stdexcept>
#include <string>

#include "pc/host.h"
#include "pc/machine.h"

namespace host {

using ProgramEntry = void (*)();

// A failure of the host itself (a file it cannot write, no display): exit code 70.
struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int kExitUsage = 64;
constexpr int kExitHostFailure = 70;

// Resets the machine to power-on with config, attaches host, runs entry to its end and
// returns the program's exit code (a return from entry ends the program with code 0).
int run_program(ProgramEntry entry, pc::Host& host, const pc::MachineConfig& config);

}  // namespace host
