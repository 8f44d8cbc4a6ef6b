#include "host/headless/progress.h"

#include <unistd.h>

#include <cstdio>

#include "host/headless/messages.h"

namespace host {

namespace {
constexpr std::chrono::milliseconds kInterval{250};
}

Progress::Progress() : terminal_(isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

void Progress::update(uint64_t frame, int64_t emulated_ns) {
  if (!terminal_) return;
  const auto now = Clock::now();
  if (now - shown_at_ < kInterval) return;
  shown_at_ = now;
  const double real_s = std::chrono::duration<double>(now - start_).count();
  const double emulated_s = double(emulated_ns) / 1e9;
  char line[128];
  std::snprintf(
      line, sizeof line, "%s: frame %llu, %.1f s emulated, %.1fx real time", kRecorderName,
      static_cast<unsigned long long>(frame), emulated_s, real_s > 0 ? emulated_s / real_s : 0.0);
  show(line);
}

void Progress::say(const std::string& what) {
  if (terminal_) show(std::string(kRecorderName) + ": " + what);
}

void Progress::clear() {
  if (terminal_ && shown_width_ > 0) show("");
  shown_width_ = 0;
}

void Progress::show(const std::string& line) {
  // Blanks over the rest of a longer line shown before.
  const size_t pad = shown_width_ > line.size() ? shown_width_ - line.size() : 0;
  std::fprintf(stderr, "\r%s%*s", line.c_str(), int(pad), "");
  std::fflush(stderr);
  shown_width_ = line.size();
}

}  // namespace host
