/*
 * Holds the sample bytes plus one guard byte and hands out blocks first fit. Free blocks are kept
 * in a list sorted by address, and handed-out blocks in a map from address to size, so release can
 * check both values and merge the block with its free neighbours.
 */
#include "ultrasound/dram.h"

#include <algorithm>

namespace ultrasound {

// size_ is declared before bytes_, so it is already clamped when bytes_ is sized from it.
// release_all then makes the whole memory one free block.
Dram::Dram(uint32_t bytes) : size_(std::min(bytes, kMaxBytes)), bytes_(size_ + kGuard, 0) {
  release_all();
}

bool Dram::download(uint32_t address, std::span<const uint8_t> data) {
  // Written as a subtraction so that address + size cannot overflow. For example, with size 1024,
  // address 1000 and 30 bytes, 30 > 24 is refused.
  if (address > size_ || data.size() > size_ - address) return false;
  std::copy(data.begin(), data.end(), bytes_.begin() + address);
  return true;
}

std::optional<uint32_t> Dram::allocate(uint32_t bytes) {
  if (bytes == 0) return std::nullopt;
  auto it =
      std::find_if(free_.begin(), free_.end(), [&](const Block& b) { return b.size >= bytes; });
  if (it == free_.end()) {
    uint32_t largest = 0;
    for (const Block& b : free_) largest = std::max(largest, b.size);
    last_refusal_ = Refusal{bytes, largest, free_bytes()};
    return std::nullopt;
  }
  const uint32_t address = it->address;
  if (it->size == bytes) {
    free_.erase(it);
  } else {
    // For example, a free block {0, 1024} asked for 100 bytes returns address 0 and becomes {100,
    // 924}.
    it->address += bytes;
    it->size -= bytes;
  }
  in_use_.emplace(address, bytes);
  return address;
}

bool Dram::release(uint32_t address, uint32_t bytes) {
  const auto used = in_use_.find(address);
  if (used == in_use_.end() || used->second != bytes) return false;
  in_use_.erase(used);
  // next is the first free block at or after the released address, and its predecessor is the only
  // block that can end there.
  auto next = std::lower_bound(free_.begin(), free_.end(), address,
                               [](const Block& b, uint32_t a) { return b.address < a; });
  const bool joins_next = next != free_.end() && address + bytes == next->address;
  const bool joins_prev =
      next != free_.begin() && std::prev(next)->address + std::prev(next)->size == address;
  // For example, with free blocks {0,100} and {200,100}, releasing (100,100) gives one block
  // {0,300}.
  if (joins_prev && joins_next) {
    std::prev(next)->size += bytes + next->size;
    free_.erase(next);
  } else if (joins_prev) {
    std::prev(next)->size += bytes;
  } else if (joins_next) {
    next->address = address;
    next->size += bytes;
  } else {
    free_.insert(next, Block{address, bytes});
  }
  return true;
}

void Dram::release_all() {
  in_use_.clear();
  free_.clear();
  // A zero-size memory has no free block, so every allocation is refused.
  if (size_ > 0) free_.push_back(Block{0, size_});
}

uint32_t Dram::free_bytes() const {
  uint32_t total = 0;
  for (const Block& b : free_) total += b.size;
  return total;
}

}  // namespace ultrasound
