#include "host/headless/frame_set.h"

#include <charconv>

namespace host {

namespace {
std::optional<uint64_t> number(std::string_view s) {
  uint64_t v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}
}  // namespace

std::optional<FrameSet> FrameSet::parse(std::string_view text) {
  FrameSet set;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const size_t dash = item.find('-');
    const auto first = number(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : number(item.substr(dash + 1));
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
