// A 16-bit PCM WAV file written as it goes; the header's sizes are filled in at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace host {

class WavWriter {
 public:
  // Throws HostError when the file cannot be created.
  WavWriter(const std::string& path, uint32_t rate, uint16_t channels);
  void write(const int16_t* samples, size_t count);  // count samples (all channels)
  // Patches the header; throws HostError when the file cannot be completed.
  void finish();

 private:
  void header(uint32_t data_bytes);

  std::string path_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
  uint32_t rate_;
  uint16_t channels_;
  uint64_t data_bytes_ = 0;
};

}  // namespace host
