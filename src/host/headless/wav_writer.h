// A 16-bit PCM WAV file written as it goes; the header's sizes are filled in at the end.
#pragma once

#include <cstdint>
#include <string>

#include "host/common/output_file.h"

namespace host {

class WavWriter {
 public:
  // Throws HostError when the file cannot be created or written.
  WavWriter(const std::string& path, uint32_t rate, uint16_t channels);
  void write(const int16_t* samples, size_t count);  // count samples (all channels)
  // The rate the header names, should it differ from the one given at the start.
  void set_rate(uint32_t rate) { rate_ = rate; }
  // Patches the header and closes the file; throws HostError when it cannot be completed.
  void finish();
  // Whether every sample written so far is 0 (none written included).
  bool silent() const { return silent_; }

 private:
  void header(uint32_t data_bytes);

  OutputFile file_;
  uint32_t rate_;
  uint16_t channels_;
  uint64_t data_bytes_ = 0;
  bool finished_ = false;
  bool silent_ = true;
};

}  // namespace host
