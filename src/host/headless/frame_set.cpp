/*
 * Holds frame numbers as a list of inclusive ranges, read from and written back to text such as
 * "1,5,100-120". after() keeps only the frames past a given one.
 */
#include "host/headless/frame_set.h"

#include <algorithm>

#include "host/common/numbers.h"

namespace host {

std::optional<FrameSet> FrameSet::parse(std::string_view text) {
  FrameSet set;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const size_t dash = item.find('-');
    const auto first = parse_number<uint64_t>(item.substr(0, dash));
    const auto last =
        dash == std::string_view::npos ? first : parse_number<uint64_t>(item.substr(dash + 1));
    // Frame 0 or a reversed range such as "5-3" makes the whole text invalid.
    if (!first || !last || *first == 0 || *last < *first) return std::nullopt;
    set.add(*first, *last);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    // A trailing comma, as in "1,2,", is refused.
    if (text.empty()) return std::nullopt;
  }
  if (set.empty()) return std::nullopt;
  return set;
}

void FrameSet::add(uint64_t first, uint64_t last) {
  // Only the last range is extended, and only when the new range follows it directly: add(1,4)
  // then add(5,9) gives 1-9. Ranges that overlap or arrive out of order are stored as given.
  if (!ranges_.empty() && ranges_.back().second + 1 == first)
    ranges_.back().second = last;
  else
    ranges_.emplace_back(first, last);
}

FrameSet FrameSet::after(uint64_t last) const {
  FrameSet later;
  for (const auto& [first, end] : ranges_)
    if (end > last) later.add(std::max(first, last + 1), end);
  return later;
}

std::string FrameSet::text() const {
  std::string out;
  for (const auto& [first, last] : ranges_) {
    if (!out.empty()) out += ',';
    out += std::to_string(first);
    if (last != first) out += '-' + std::to_string(last);
  }
  return out;
}

bool FrameSet::contains(uint64_t frame) const {
  for (const auto& [first, last] : ranges_)
    if (frame >= first && frame <= last) return true;
  return false;
}

}  // namespace host
