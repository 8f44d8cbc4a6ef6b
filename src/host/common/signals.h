// SIGINT, SIGTERM and SIGHUP (a closed terminal) end the program cleanly: the host asks it
// to stop at its next wait.
#pragma once

#include <optional>

namespace host {

void install_stop_signals();
// 128 + the number of the last stop signal, once one arrived.
std::optional<int> signal_exit_code();
// How many stop signals arrived so far: work that is still going on when the count rises
// (the encoding of a video after the program ended) was interrupted.
int stop_signal_count();

}  // namespace host
