#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// A set of frame numbers written like "1,5,100-120"; frames count from 1.
class FrameSet {
 public:
  static std::optional<FrameSet> parse(std::string_view text);
  bool contains(uint64_t frame) const;
  bool empty() const { return ranges_.empty(); }
  // Adds first to last; a range that continues the last one added extends it.
  void add(uint64_t first, uint64_t last);
  // The frames of the set after frame `last`.
  FrameSet after(uint64_t last) const;
  // The set written as parse reads it.
  std::string text() const;

 private:
  std::vector<std::pair<uint64_t, uint64_t>> ranges_;
};

}  // namespace host
