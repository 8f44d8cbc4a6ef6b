// The card's sample memory: bytes of signed 8-bit sound addressed from 0, plus the driver's
// bookkeeping of which blocks are handed out.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace ultrasound {

class Dram {
 public:
  // The GF1 addresses 20 bits, so no card holds more than this.
  static constexpr uint32_t kMaxBytes = 1u << 20;

  explicit Dram(uint32_t bytes = kMaxBytes);

  uint32_t size() const { return size_; }

  // Addresses outside the memory read 0 and ignore writes, like an empty bus.
  uint8_t peek(uint32_t address) const { return address < size_ ? bytes_[address] : 0; }
  void poke(uint32_t address, uint8_t value) {
    if (address < size_) bytes_[address] = value;
  }
  // Copies data to [address, address + data.size()); false (nothing written) if that range
  // leaves the memory.
  bool download(uint32_t address, std::span<const uint8_t> data);
  // For the mixer: size() bytes followed by kGuard zero bytes, so a read at any address up to
  // size() is in bounds.
  const int8_t* samples() const { return reinterpret_cast<const int8_t*>(bytes_.data()); }
  static constexpr uint32_t kGuard = 1;

  // First fit. Sizes are exact bytes (no rounding), size 0 is refused.
  std::optional<uint32_t> allocate(uint32_t bytes);
  // Only a block handed out by allocate, named by its exact address and size, is freed; it
  // merges with free neighbours. Anything else is refused and changes nothing.
  bool release(uint32_t address, uint32_t bytes);
  // Every block free again (contents kept).
  void release_all();

  uint32_t free_bytes() const;
  // The last allocation refused for want of room since power-on: what was asked, the
  // largest free block and all free bytes at the time.
  struct Refusal {
    uint32_t asked;
    uint32_t largest_free;
    uint32_t free_bytes;
    bool operator==(const Refusal&) const = default;
  };
  const std::optional<Refusal>& last_refusal() const { return last_refusal_; }
  // Free blocks in address order as (address, size): lets tests see the coalescing.
  struct Block {
    uint32_t address;
    uint32_t size;
    bool operator==(const Block&) const = default;
  };
  const std::vector<Block>& free_blocks() const { return free_; }

 private:
  uint32_t size_;
  std::vector<uint8_t> bytes_;
  std::vector<Block> free_;              // sorted by address, never adjacent
  std::map<uint32_t, uint32_t> in_use_;  // address -> size
  std::optional<Refusal> last_refusal_;
};

}  // namespace ultrasound
