// What the build-time tools share: reading UTF-8 and writing their generated sources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tool_io {

// Decodes the UTF-8 character at s[at] and moves at past the bytes it read. A malformed
// character gives nothing; at then stands at the first byte that does not belong to it.
inline std::optional<char32_t> decode_utf8(std::string_view s, size_t& at) {
  const uint8_t lead = uint8_t(s[at++]);
  const int extra = lead < 0x80         ? 0
                    : (lead >> 5) == 6  ? 1
                    : (lead >> 4) == 14 ? 2
                    : (lead >> 3) == 30 ? 3
                                        : -1;
  if (extra < 0) return std::nullopt;
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (at >= s.size() || (uint8_t(s[at]) >> 6) != 2) return std::nullopt;
    cp = (cp << 6) | (uint8_t(s[at++]) & 0x3F);
  }
  return cp;
}

// Rewrites the file only when its content changes, so dependents are not rebuilt needlessly,
// and through a temporary file, so a failed write leaves no truncated output behind.
inline void write_if_changed(const std::filesystem::path& path, const std::string& content) {
  std::ifstream old(path, std::ios::binary);
  if (old && std::string(std::istreambuf_iterator<char>(old), {}) == content) return;
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush()) throw std::runtime_error(temp.string() + ": cannot write");
  }
  std::filesystem::rename(temp, path);
}

}  // namespace tool_io
