// Whole numbers from text, as every option and setting of the hosts is written: digits only,
// nothing before or after them, in range for the type; alone or in a comma-separated list.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/common/split.h"

namespace host {

template <typename T>
std::optional<T> parse_number(std::string_view text, int base = 10) {
  if (text.starts_with('-')) return std::nullopt;  // digits only, for every type
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The numbers of a list like "1,3"; nothing when an item is no number (empty text included).
template <typename T>
std::optional<std::vector<T>> parse_number_list(std::string_view text) {
  std::vector<T> values;
  for (const std::string_view item : split(text, ',')) {
    const auto value = parse_number<T>(item);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  return values;
}

}  // namespace host
