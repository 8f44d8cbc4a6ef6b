#include "host/headless/frame_set.h"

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
    if (!first || !last || *last < *first) return std::nullopt;
    set.add(*first, *last);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return std::nullopt;
  }
  if (set.empty()) return std::nullopt;
  return set;
}

bool FrameSet::contains(uint64_t frame) const {
  for (const auto& [first, last] : ranges_)
    if (frame >= first && frame <= last) return true;
  return false;
}

}  // namespace host
