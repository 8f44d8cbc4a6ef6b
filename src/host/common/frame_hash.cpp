#include "host/common/frame_hash.h"

// Header-only, so that every build (the web one too) hashes alike without the library.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace host {

uint64_t frame_hash(const pc::Frame& frame) {
  // XXH3 over the pixels, seeded with the size: a picture of another size hashes otherwise
  // even when its bytes are the same.
  const uint64_t size = uint64_t(uint32_t(frame.width)) << 32 | uint32_t(frame.height);
  return XXH3_64bits_withSeed(frame.rgba.data(), frame.rgba.size(), size);
}

}  // namespace host
