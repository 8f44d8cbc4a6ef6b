#include "host/headless/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/headless/messages.h"

namespace host {

namespace {

constexpr std::chrono::milliseconds kInterval{250};

// The progress line: the speed is over wall_s since the first update, in which the machine
// went from frame first_frame at first_ns on.
std::string line(const Progress::End& end, uint64_t frame, int64_t emulated_ns,
                 int64_t clip_start_ns, uint64_t first_frame, int64_t first_ns, double wall_s) {
  const double emulated_s = double(emulated_ns - first_ns) / 1e9;
  const double speed = wall_s > 0 ? emulated_s / wall_s : 0.0;
  char text[160];
  int n = std::snprintf(text, sizeof text, "%s: frame %llu, %.1f s of the clip, %.1fx real time",
                        kRecorderName, static_cast<unsigned long long>(frame),
                        double(emulated_ns - clip_start_ns) / 1e9, speed);
  // What is left of the emulated time: to the end's time, or at the pace so far to its frame.
  std::optional<double> left_s;
  if (end.time_ns) left_s = double(*end.time_ns - emulated_ns) / 1e9;
  if (end.frame && frame > first_frame && *end.frame >= frame) {
    const double per_frame = emulated_s / double(frame - first_frame);
    const double to_frame = double(*end.frame - frame) * per_frame;
    left_s = left_s ? std::min(*left_s, to_frame) : to_frame;
  }
  if (left_s && *left_s >= 0 && speed > 0 && n > 0 && size_t(n) < sizeof text)
    std::snprintf(text + n, sizeof text - size_t(n), ", about %.0f s left",
                  std::ceil(*left_s / speed));
  return text;
}

}  // namespace

Progress::Progress(End end) : end_(end), terminal_(isatty(STDERR_FILENO) == 1) {}

void Progress::update(uint64_t frame, int64_t emulated_ns, int64_t clip_start_ns) {
  if (!terminal_) return;
  const auto now = Clock::now();
  if (!started_) {
    started_ = true;
    start_ = now;
    first_frame_ = frame;
    first_ns_ = emulated_ns;
    shown_at_ = now;  // a first line once there is a speed to tell
  }
  if (now - shown_at_ < kInterval) return;
  shown_at_ = now;
  show(line(end_, frame, emulated_ns, clip_start_ns, first_frame_, first_ns_,
            std::chrono::duration<double>(now - start_).count()));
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
