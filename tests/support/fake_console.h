// A console and an audio source standing in for the machine and its sound card, for tests
// of the hosts: they record what a host asks of them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/common/audio_source.h"
#include "pc/host.h"

namespace korb_test {

class FakeConsole final : public pc::Console {
 public:
  FakeConsole() {
    frame.width = 4;
    frame.height = 3;
    frame.rgba.assign(4 * 3 * 4, 0x55);
  }
  const pc::Frame& last_frame() const override { return frame; }
  const pc::Frame& picture() override {
    ++pictures;
    return frame;
  }
  std::optional<pc::TextScreen> text_screen() const override { return text; }
  void push_key(uint16_t key) override { keys.push_back(key); }
  double refresh_period_ns() const override { return period_ns; }
  uint64_t frames() const override { return frame_count; }
  int64_t elapsed_ns() const override { return elapsed; }

  pc::Frame frame;
  std::optional<pc::TextScreen> text;
  std::vector<uint16_t> keys;
  double period_ns = 1e9 / 70.086;
  uint64_t frame_count = 0;
  int64_t elapsed = 0;
  int pictures = 0;  // calls of picture()
};

// Counts the frames rendered; every sample is the running frame number's low bits.
class FakeAudio final : public host::AudioSource {
 public:
  uint32_t rate() const override { return 1000; }
  void render(int16_t* out, size_t frames) override {
    for (size_t i = 0; i < frames; ++i, ++rendered) out[2 * i] = out[2 * i + 1] = int16_t(rendered);
  }
  uint64_t rendered = 0;
};

}  // namespace korb_test
