// The size of the recorder's pictures, as written on its command line: WIDTHxHEIGHT or a
// name for a common 4:3 size.
#pragma once

#include <optional>
#include <string_view>

#include "host/common/numbers.h"
#include "host/common/scale_plan.h"

namespace host {

// Far beyond any screen, and small enough that a picture's bytes stay countable in an int.
inline constexpr int kMaxPictureSide = 8192;

struct NamedSize {
  const char* name;
  Size size;
};

// 4:3 sizes by the lines of the video sizes they fill.
inline constexpr NamedSize kNamedSizes[] = {
    {"720p", {960, 720}}, {"1080p", {1440, 1080}}, {"4k", {2880, 2160}}};

// The size, or nothing when the text is neither a name nor two numbers from 1 to
// kMaxPictureSide joined by an x.
inline std::optional<Size> parse_picture_size(std::string_view text) {
  for (const NamedSize& named : kNamedSizes)
    if (text == named.name) return named.size;
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = parse_number<int>(text.substr(0, x));
  const auto h = parse_number<int>(text.substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxPictureSide || *h > kMaxPictureSide)
    return std::nullopt;
  return Size{*w, *h};
}

}  // namespace host
