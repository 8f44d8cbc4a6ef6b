/*
 * Counts scenes from changes in the mode-set count across frames, names them from the fixed cycle
 * and keeps the keys; start must come first, as it clears everything.
 */
#include "host/common/run_log.h"

#include <array>

namespace host {

namespace {

// The scenes in the order the show plays them; the endless show starts them over.
constexpr std::array<const char*, 4> kScenes = {"sphere", "dots", "bouncing balls", "logos"};

}  // namespace

void RunLog::start(int64_t seed_ms) {
  *this = RunLog{};
  seed_ms_ = seed_ms;
}

void RunLog::frame(const pc::FrameInfo& info) {
  // The first frame opens scene 1 whatever its count.
  if (scenes_ == 0 || info.mode_sets != mode_sets_) ++scenes_;
  mode_sets_ = info.mode_sets;
  refresh(info);
}

void RunLog::refresh(const pc::FrameInfo& info) {
  frame_ = info.number;
  time_ns_ = info.time_ns;
}

void RunLog::key(uint64_t after_frame, uint16_t key) {
  keys_.push_back({after_frame, key});
}

void RunLog::end(uint32_t mode_sets) {
  ended_ = true;
  // With no frames seen there is no end screen.
  end_screen_ = scenes_ > 0 && mode_sets != mode_sets_;
}

inspect::ShowView RunLog::view() const {
  inspect::ShowView v;
  if (end_screen_) {
    v.scene = "end screen";
    v.scene_number = int(kScenes.size()) + 1;
  } else if (scenes_ > 0) {
    // Scene 5 gives (5-1) % 4 = 0: "sphere" again, as number 1.
    const int scene = (scenes_ - 1) % int(kScenes.size());
    v.scene = kScenes[size_t(scene)];
    v.scene_number = scene + 1;
  }
  v.frame = frame_;
  v.time_ns = time_ns_;
  v.seed_ms = seed_ms_;
  v.keys = keys_;
  v.ended = ended_;
  return v;
}

}  // namespace host
