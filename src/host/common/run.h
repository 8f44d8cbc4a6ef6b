// Running one program on the machine: power-on, the program's entry, its end.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "host/common/settings.h"
#include "pc/host.h"
#include "pc/machine/machine.h"

namespace host {

using ProgramEntry = void (*)();

// A failure of the host itself (a file it cannot write, no display): exit code 70.
struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int kExitUsage = 64;
constexpr int kExitHostFailure = 70;

// The machine a program runs on: its name at the DOS prompt, its command line after the
// name, and the host settings that reach the machine (clock seed, coprocessor).
pc::MachineConfig machine_config(const Settings& settings, const std::string& program_name,
                                 const std::vector<std::string>& arguments);

// Resets the machine to power-on with config, attaches host, runs entry to its end and
// returns the program's exit code (a return from entry ends the program with code 0).
int run_program(ProgramEntry entry, pc::Host& host, const pc::MachineConfig& config);

}  // namespace host
