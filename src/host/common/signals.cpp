#include "host/common/signals.h"

#include <csignal>

namespace host {

namespace {
// A signal handler can only leave flags; these are the process's.
volatile std::sig_atomic_t g_stop_signal = 0;
volatile std::sig_atomic_t g_stop_count = 0;

extern "C" void on_stop_signal(int sig) {
  g_stop_signal = sig;
  g_stop_count = g_stop_count + 1;
}
}  // namespace

void install_stop_signals() {
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);
  std::signal(SIGHUP, on_stop_signal);
}

std::optional<int> signal_exit_code() {
  if (g_stop_signal == 0) return std::nullopt;
  return 128 + g_stop_signal;
}

int stop_signal_count() {
  return g_stop_count;
}

}  // namespace host
