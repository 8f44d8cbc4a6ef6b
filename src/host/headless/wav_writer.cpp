/*
 * Writes the 44-byte header with zero sizes when the file opens, appends raw samples as they come
 * while counting their bytes, and on finish seeks back to write the header again with the real
 * count and whatever rate set_rate left; the samples therefore always start at byte 44.
 */
#include "host/headless/wav_writer.h"

#include <algorithm>
#include <array>

namespace host {

namespace {
// Little-endian: 0x1234 puts 0x34 at `at` and 0x12 after it.
void put16(std::array<uint8_t, 44>& h, size_t at, uint16_t v) {
  h[at] = uint8_t(v);
  h[at + 1] = uint8_t(v >> 8);
}
void put32(std::array<uint8_t, 44>& h, size_t at, uint32_t v) {
  put16(h, at, uint16_t(v));
  put16(h, at + 2, uint16_t(v >> 16));
}
}  // namespace

WavWriter::WavWriter(const std::string& path, uint32_t rate, uint16_t channels)
    : file_(path), rate_(rate), channels_(channels) {
  header(0);
}

void WavWriter::header(uint32_t data_bytes) {
  std::array<uint8_t, 44> h{'R', 'I', 'F', 'F', 0,   0,   0,  0, 'W', 'A',
                            'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0,   0};
  // RIFF's size counts from just after its own field: the 36 remaining header bytes plus the data.
  put32(h, 4, 36 + data_bytes);
  put16(h, 20, 1);  // PCM
  put16(h, 22, channels_);
  put32(h, 24, rate_);
  // Bytes per second at 2 bytes a sample: 44100 Hz stereo gives 44100 * 2 * 2 = 176400, and a
  // block of 4 bytes.
  put32(h, 28, rate_ * channels_ * 2);
  put16(h, 32, uint16_t(channels_ * 2));
  put16(h, 34, 16);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  put32(h, 40, data_bytes);
  file_.write(h.data(), h.size());
}

void WavWriter::write(const int16_t* samples, size_t count) {
  // Little-endian on every machine this builds for, as WAV wants.
  file_.write(samples, count * sizeof(int16_t));
  data_bytes_ += count * sizeof(int16_t);
  if (silent_) silent_ = std::all_of(samples, samples + count, [](int16_t s) { return s == 0; });
}

void WavWriter::finish() {
  if (finished_) return;
  finished_ = true;
  // Capped so that 36 + bytes, written at offset 4, still fits in 32 bits.
  const uint32_t bytes = data_bytes_ > 0xFFFFFFD0u ? 0xFFFFFFD0u : uint32_t(data_bytes_);
  file_.seek(0);
  header(bytes);
  file_.close();
}

}  // namespace host
