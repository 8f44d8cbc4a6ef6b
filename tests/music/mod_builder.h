// Builds small MOD files in memory, byte for byte as the format lays them out, for the loader
// and show tests, and loads them through the file unit as the show does.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "music/modfile.h"
#include "pc/file.h"
#include "pc/machine/machine.h"

namespace korb_test {

struct SampleSpec {
  std::string name;  // up to 22 bytes, zero-padded
  uint16_t len_words = 0;
  uint8_t finetune = 0;
  uint8_t volume = 64;
  uint16_t loop_start_words = 0;
  uint16_t loop_len_words = 0;
};

struct ModBuilder {
  std::string name = "test song";  // up to 20 bytes, zero-padded
  std::array<SampleSpec, 31> samples{};
  // A sample's bytes in the file where given (2 x len_words of them), else sample_byte's.
  std::array<std::vector<int8_t>, 31> data{};
  uint8_t song_len = 1;
  uint8_t restart = 127;
  std::array<uint8_t, 128> orders{};
  std::string tag = "M.K.";
  int channels = 4;
  int patterns = 1;
  std::vector<uint8_t> trailing;
  // Notes placed in the patterns; every other pattern byte is 0.
  struct Placed {
    int pattern, row, track;
    std::array<uint8_t, 4> bytes;
  };
  std::vector<Placed> placed;

  static void word(std::vector<uint8_t>& out, uint16_t w) {
    out.push_back(uint8_t(w >> 8));
    out.push_back(uint8_t(w));
  }
  static void text(std::vector<uint8_t>& out, const std::string& s, size_t size) {
    for (size_t i = 0; i < size; ++i) out.push_back(i < s.size() ? uint8_t(s[i]) : 0);
  }

  // A note as the file packs it.
  void note(int pattern, int row, int track, int inst, int period, int effect, int arg) {
    placed.push_back({pattern,
                      row,
                      track,
                      {uint8_t((inst & 0xF0) | ((period >> 8) & 0x0F)), uint8_t(period),
                       uint8_t(((inst & 0x0F) << 4) | (effect & 0x0F)), uint8_t(arg)}});
  }

  // Sample byte k of instrument i (1-based) in the file: distinct per instrument, never 0.
  static uint8_t sample_byte(int i, uint32_t k) { return uint8_t(1 + (i * 37 + k * 13) % 250); }

  size_t header_size() const { return 1084; }
  size_t pattern_bytes() const { return size_t(patterns) * channels * 256; }

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out;
    text(out, name, 20);
    for (const SampleSpec& s : samples) {
      text(out, s.name, 22);
      word(out, s.len_words);
      out.push_back(s.finetune);
      out.push_back(s.volume);
      word(out, s.loop_start_words);
      word(out, s.loop_len_words);
    }
    out.push_back(song_len);
    out.push_back(restart);
    out.insert(out.end(), orders.begin(), orders.end());
    text(out, tag, 4);
    const size_t first = out.size();
    out.resize(first + pattern_bytes(), 0);
    for (const Placed& p : placed) {
      const size_t at = first + size_t(p.pattern) * channels * 256 + size_t(p.row) * channels * 4 +
                        size_t(p.track) * 4;
      for (int b = 0; b < 4; ++b) out[at + b] = p.bytes[b];
    }
    for (int i = 1; i <= 31; ++i) {
      const std::vector<int8_t>& given = data[size_t(i - 1)];
      for (uint32_t k = 0; k < 2u * samples[i - 1].len_words; ++k) {
        out.push_back(k < given.size() ? uint8_t(given[k]) : sample_byte(i, k));
      }
    }
    out.insert(out.end(), trailing.begin(), trailing.end());
    return out;
  }
};

inline void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Loads the bytes with LoadModFile from a file of their own (held in the machine's memory);
// size is the size the caller passes (the file's own size unless given).
inline bool load_module(const std::vector<uint8_t>& bytes, MODFile& mod, int32_t size = -1) {
  constexpr const char* kName = "data.ZEB";
  pc::machine().memory_disk.put(kName, bytes);
  File f;
  Assign(f, kName);
  Reset(f);
  EXPECT_EQ(IOResult(), 0);
  const bool ok = LoadModFile(f, mod, size >= 0 ? size : FileSize(f));
  Close(f);
  IOResult();
  pc::machine().memory_disk.remove(kName);
  return ok;
}

}  // namespace korb_test
