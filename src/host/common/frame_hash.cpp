#include "host/common/frame_hash.h"

// XXH3: natively the library's entry that picks the widest vector unit of the CPU it runs
// on; in the web build the header alone. Both give the same hash.
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#include <xxh_x86dispatch.h>
#define KORB_XXH3_SEEDED XXH3_64bits_withSeed_dispatch
#else
#define XXH_INLINE_ALL
#include <xxhash.h>
#define KORB_XXH3_SEEDED XXH3_64bits_withSeed
#endif

namespace host {

uint64_t frame_hash(const pc::Frame& frame) {
  // XXH3 over the pixels, seeded with the size: a picture of another size hashes otherwise
  // even when its bytes are the same.
  const uint64_t size = uint64_t(uint32_t(frame.width)) << 32 | uint32_t(frame.height);
  return KORB_XXH3_SEEDED(frame.rgba.data(), frame.rgba.size(), size);
}

}  // namespace host
