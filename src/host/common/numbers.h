// Whole numbers from text, as every option and setting of the hosts is written: digits only,
// nothing before or after them, in range for the type.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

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

}  // namespace host
