// What the runner notes of a run for a look at it: the retrace on screen, the scene it
// belongs to, the seed and every key pressed. Free of the machine, so it can be checked alone.
#pragma once

#include <cstdint>
#include <vector>

#include "inspect/view.h"
#include "pc/host.h"

namespace host {

class RunLog {
 public:
  // A new run, its clock started at seed_ms.
  void start(int64_t seed_ms);
  // A retrace the program waited for: the frames between two mode sets are one scene's,
  // the scenes coming in the show's fixed order.
  void frame(const pc::FrameInfo& info);
  // A retrace during a delay: on screen, the same scene.
  void refresh(const pc::FrameInfo& info);
  // A key into the keyboard buffer after frame `after_frame`.
  void key(uint64_t after_frame, uint16_t key);
  // The program ended with `mode_sets` BIOS mode sets made: one after the last frame set
  // the screen it leaves (the end screen).
  void end(uint32_t mode_sets);

  inspect::ShowView view() const;

 private:
  int64_t seed_ms_ = 0;
  uint64_t frame_ = 0;
  int64_t time_ns_ = 0;
  int scenes_ = 0;  // runs of frames so far
  uint32_t mode_sets_ = 0;
  bool ended_ = false;
  bool end_screen_ = false;
  std::vector<inspect::KeyAt> keys_;
};

}  // namespace host
