// A moment of a run as people write it: seconds since the machine's power-on ("12.5") or a
// frame number ("f1234"), for the recorder's --from and the page's address; and the keys of
// a run as frame numbers ("0,1500,1500").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/numbers.h"
#include "host/common/run.h"

namespace host {

// The longest time written in seconds: far past any run, and far from overflowing.
inline constexpr int64_t kMaxMomentSeconds = 1'000'000'000;

// The moment, or nothing when the text is neither form (a frame is 1 or more; seconds are
// digits with at most nine after a point, no sign).
inline std::optional<StartAt> parse_moment(std::string_view text) {
  if (text.starts_with('f')) {
    const auto frame = parse_number<uint64_t>(text.substr(1));
    if (!frame || *frame == 0) return std::nullopt;
    return StartAt{*frame, 0};
  }
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  const auto seconds = parse_number<int64_t>(whole);
  if (!seconds || *seconds > kMaxMomentSeconds || fraction.size() > 9) return std::nullopt;
  std::string nanos(fraction);
  nanos.resize(9, '0');
  const auto ns = parse_number<int64_t>(nanos);
  if (!ns) return std::nullopt;
  return StartAt{0, *seconds * 1'000'000'000 + *ns};
}

// The frames after which a run's keys go in, comma-separated, in any order, a frame named
// twice giving two keys (empty: none); nothing when the text is not such a list.
inline std::optional<std::vector<uint64_t>> parse_keys(std::string_view text) {
  if (text.empty()) return std::vector<uint64_t>{};
  return parse_number_list<uint64_t>(text);
}

}  // namespace host
