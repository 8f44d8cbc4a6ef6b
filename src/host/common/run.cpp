#include "host/common/run.h"

namespace host {

pc::MachineConfig machine_config(const Settings& settings, const std::string& program_name,
                                 const std::vector<std::string>& arguments) {
  pc::MachineConfig config;
  config.program_name = program_name;
  config.arguments = arguments;
  config.seed_ms = settings.seed;
  config.has_fpu = !settings.no_fpu;
  return config;
}

int run_program(ProgramEntry entry, pc::Host& host, const pc::MachineConfig& config) {
  auto& machine = pc::machine();
  machine.reset(config);
  machine.attach(&host);
  host.on_power_on();
  int code = 0;
  try {
    entry();
    machine.halt(0);
  } catch (const pc::ProgramExit& end) {
    code = end.code;
  }
  machine.attach(&pc::null_host());
  return code;
}

}  // namespace host
