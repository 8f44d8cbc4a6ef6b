#include "host/common/signals.h"

#include <csignal>

namespace host {

namespace {
// A signal handler can only leave a flag; this one is the process's.
volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void on_stop_signal(int sig) {
  g_stop_signal = sig;
}
}  // namespace

void install_stop_signals() {
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);
}

std::optional<int> signal_exit_code() {
  if (g_stop_signal == 0) return std::nullopt;
  return 128 + g_stop_signal;
}

}  // namespace host
