#pragma once

#include <cstdint>

#include "pc/host.h"

namespace host {

// A 64-bit hash of a composed picture and its size, for logs that show any change.
uint64_t frame_hash(const pc::Frame& frame);

}  // namespace host
