// When a video's frames are and which picture each shows, on the video's own clock: time 0
// is power-on, or a clip's first picture. At a constant rate, each frame shows the picture
// on the monitor at its time (the last one shown at or before it, as the monitor holds a
// picture until the next retrace); with every retrace, each picture is a frame at its own
// time, in stretches of one refresh rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class VideoTimeline {
 public:
  // Frames at one refresh rate from first_frame on: frame first_frame + j at time_ns +
  // j * period_ns since the video's start.
  struct Stretch {
    uint64_t first_frame = 0;
    int64_t time_ns = 0;
    double period_ns = 0;
    bool operator==(const Stretch&) const = default;
  };

  // rate: frames per second; 0: a frame at every retrace.
  explicit VideoTimeline(int rate) : rate_(rate) {}

  // Time 0 of the video, in the machine's time since power-on (before the first picture).
  void start_at(int64_t origin_ns) { origin_ = origin_ns; }
  // A picture the monitor shows from time_ns (since power-on) on, refreshing every
  // period_ns: the frames that the picture shown before it gets, to be written before it.
  // The first picture gets the frames before it as well.
  uint64_t show(int64_t time_ns, double period_ns);
  // The last picture's frames up to end_ns (since power-on, not included); at least one
  // with every retrace.
  uint64_t end(int64_t end_ns);
  // When a picture the program left at time_ns (its end) reaches the monitor: then, at a
  // constant rate; at the next retrace after the last picture's with every retrace.
  int64_t shown_at(int64_t time_ns, double period_ns) const;

  bool every_retrace() const { return rate_ == 0; }
  uint64_t frames() const { return frames_; }
  // From the start to the end of the last frame.
  int64_t duration_ns() const;
  // The stretches of every frame, with every retrace.
  const std::vector<Stretch>& stretches() const { return stretches_; }
  // The rates of the frames written: "60" or, with every retrace, "70.086 and 59.94".
  std::string rates() const;

 private:
  int64_t retrace_time(uint64_t j) const;
  // The held picture's frames before time_ns (since the start), at a constant rate or, at
  // the end, at every retrace.
  uint64_t held_frames_before(int64_t time_ns);
  void add_frame(int64_t time_ns);

  int rate_;
  int64_t origin_ = 0;
  bool holding_ = false;
  int64_t held_at_ = 0;  // since the start
  double held_period_ = 0;
  uint64_t frames_ = 0;
  std::vector<Stretch> stretches_;
};

}  // namespace host
