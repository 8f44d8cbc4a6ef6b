// SIGINT and SIGTERM end the program cleanly: the host asks it to stop at its next wait.
#pragma once

#include <optional>

namespace host {

void install_stop_signals();
// 128 + the signal number once a stop signal arrived.
std::optional<int> signal_exit_code();

}  // namespace host
