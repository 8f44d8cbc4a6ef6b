// Golden files of frame hashes: a scene's lines cut from a frame-hash log, numbered from
// the scene's first frame, compared with KORB_GOLDEN_DIR/<name>. Setting
// KORB_UPDATE_GOLDEN=1 rewrites the file instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/recorder.h"

namespace korb_test {

// The lines of frames first..last of a hash log, renumbered so that first is frame 1; the
// text stays the same when earlier scenes change their length.
inline std::string cut_hash_log(const std::vector<HashLine>& log, uint64_t first, uint64_t last) {
  std::ostringstream out;
  for (const HashLine& l : log)
    if (l.frame >= first && l.frame <= last)
      out << (l.frame - first + 1) << ' ' << l.mode << ' ' << l.width << ' ' << l.height << ' '
          << l.hash << '\n';
  return out.str();
}

inline bool update_golden() {
  const char* v = std::getenv("KORB_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

// Compares text with the file at path, line by line; names the first line that differs.
inline ::testing::AssertionResult same_as_file(const std::filesystem::path& path,
                                               const std::string& text) {
  const std::string name = path.filename().string();
  if (!std::filesystem::exists(path))
    return ::testing::AssertionFailure()
           << "no golden file " << path << " (KORB_UPDATE_GOLDEN=1 writes it)";
  const std::string expected = read_file(path);
  if (expected == text) return ::testing::AssertionSuccess();
  std::istringstream want(expected), got(text);
  std::string a, b;
  for (int line = 1;; ++line) {
    const bool has_a = bool(std::getline(want, a));
    const bool has_b = bool(std::getline(got, b));
    if (!has_a && !has_b) break;
    if (!has_a || !has_b || a != b)
      return ::testing::AssertionFailure()
             << name << " line " << line << ": expected \"" << (has_a ? a : "<end>") << "\", got \""
             << (has_b ? b : "<end>") << "\"";
  }
  return ::testing::AssertionFailure() << name << " differs";
}

// Compares text with the golden file at path; with KORB_UPDATE_GOLDEN=1 rewrites it instead.
inline ::testing::AssertionResult matches_golden_file(const std::filesystem::path& path,
                                                      const std::string& text) {
  if (!update_golden()) return same_as_file(path, text);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) return ::testing::AssertionFailure() << "cannot write " << path;
  return ::testing::AssertionSuccess() << "rewrote " << path;
}

namespace {

// The golden file name in KORB_GOLDEN_DIR as the including test file defines it; file-local,
// so test files that point the folder elsewhere do not clash.
inline ::testing::AssertionResult matches_golden(const std::string& name, const std::string& text) {
  return matches_golden_file(std::filesystem::path(KORB_GOLDEN_DIR) / name, text);
}

}  // namespace

}  // namespace korb_test
