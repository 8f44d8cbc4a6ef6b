// The 16-bit WAV files the recorder writes, read back for tests: the samples after the
// 44-byte header, and their loudness over a stretch of time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace korb_test {

constexpr int kWavRate = 44100;

// All samples, channels interleaved (none when the file is missing or holds no samples).
inline std::vector<int16_t> read_wav_samples(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    samples.push_back(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
  return samples;
}

// The left channel of interleaved stereo samples (a trailing half frame dropped).
inline std::vector<int16_t> left_channel(const std::vector<int16_t>& stereo) {
  std::vector<int16_t> left;
  for (size_t i = 0; i + 1 < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

// Largest absolute sample between two times in seconds, over all channels.
inline int peak(const std::vector<int16_t>& samples, double from, double to, int channels = 1) {
  int p = 0;
  const size_t end = std::min(samples.size(), size_t(to * kWavRate) * channels);
  for (size_t i = size_t(from * kWavRate) * channels; i < end; ++i)
    p = std::max(p, std::abs(int(samples[i])));
  return p;
}

}  // namespace korb_test
