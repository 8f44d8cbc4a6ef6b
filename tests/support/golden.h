// Golden files for show-level tests: a scene's lines cut from the show's frame-hash log,
// numbered from the scene's first frame, compared with KORB_GOLDEN_DIR/<name>. Setting
// KORB_UPDATE_GOLDEN=1 rewrites the file instead of comparing. Also reads back the PNG
// frames the recorder wrote, for tests that look at pixels.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/host.h"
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

// Compares text with the golden file at path, line by line; names the first line that
// differs.
inline ::testing::AssertionResult matches_golden_file(const std::filesystem::path& path,
                                                      const std::string& text) {
  const std::string name = path.filename().string();
  if (update_golden()) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess() << "rewrote " << path;
  }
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

namespace {

// The golden file name in KORB_GOLDEN_DIR as the including test file defines it; file-local,
// so test files that point the folder elsewhere do not clash.
inline ::testing::AssertionResult matches_golden(const std::string& name, const std::string& text) {
  return matches_golden_file(std::filesystem::path(KORB_GOLDEN_DIR) / name, text);
}

}  // namespace

// A PNG the recorder wrote, as a frame of RGBA pixels; width 0 when it cannot be read.
inline pc::Frame read_png(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  pc::Frame frame;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return frame;
  image.format = PNG_FORMAT_RGBA;
  frame.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, frame.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    frame.rgba.clear();
    return frame;
  }
  frame.width = int(image.width);
  frame.height = int(image.height);
  return frame;
}

// The recorder's name for a file of frame n: "png" for its picture, "txt" for its text dump.
inline std::string frame_name(uint64_t n, const std::string& ext) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05llu.", static_cast<unsigned long long>(n));
  return name + ext;
}

// The recorder's name for the PNG of frame n.
inline std::string png_name(uint64_t n) {
  return frame_name(n, "png");
}

}  // namespace korb_test
