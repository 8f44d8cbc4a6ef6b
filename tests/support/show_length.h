// How many frames each scene of the show runs without a key, and so one pass of the show.
// The scene tests check each scene's count on a machine of its own; the show's end-to-end
// test checks them in the show, so that tests which need the pass length can take it from
// here instead of running the show to learn it.
#pragma once

#include <cstdint>

namespace korb_test {

constexpr uint64_t kSphereFrames = 1000;   // text mode 03
constexpr uint64_t kDotsFrames = 1954;     // mode 12: 1560 + 193 + 201
constexpr uint64_t kRimbalzoFrames = 771;  // mode 0D: 20 + 500 + 219, then 32 curtain waits
constexpr uint64_t kLogosFrames = 700;     // mode 0D
constexpr uint64_t kShowFrames = kSphereFrames + kDotsFrames + kRimbalzoFrames + kLogosFrames;

}  // namespace korb_test
