#include "host/common/frame_hash.h"

#include <bit>
#include <cstring>

namespace host {

uint64_t frame_hash(const pc::Frame& frame) {
  // Each step (xor, odd multiply, rotate) is a bijection of the state, so a picture that
  // differs in one word always gives another hash; fast enough for every frame of a show.
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  uint64_t h = 0xCBF29CE484222325ull;
  auto mix = [&](uint64_t v) { h = std::rotl((h ^ v) * kOdd, 29); };
  mix(uint64_t(uint32_t(frame.width)) << 32 | uint32_t(frame.height));
  const size_t n = frame.rgba.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, frame.rgba.data() + i, 8);
    mix(v);
  }
  for (; i < n; ++i) mix(frame.rgba[i]);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

}  // namespace host
