// The headless host: runs a program on the virtual clock as fast as the machine allows and
// writes what it is asked to: PNG frames, text screens, a frame-hash log, the program's
// standard output, the sound as WAV or a video; keys injected at chosen frames, a frame limit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/audio_source.h"
#include "host/headless/recorder_options.h"
#include "host/headless/video_encoder.h"
#include "host/headless/wav_writer.h"
#include "pc/host.h"

namespace host {

class HeadlessHost final : public pc::Host {
 public:
  // Opens the outputs asked for; throws HostError when one cannot be written.
  HeadlessHost(const RecorderOptions& options, pc::Console& console, AudioSource& audio);
  ~HeadlessHost() override;

  void on_power_on() override;
  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override;
  void on_time(int64_t elapsed_ns) override;
  void on_stdout(std::string_view bytes) override;
  std::optional<int> stop_request() override;

  // Writes what is asked of the screen as it stands at the program's end.
  void finish();
  uint64_t frames() const { return frames_; }

 private:
  std::string path(const std::string& name) const;

  const RecorderOptions& options_;
  pc::Console& console_;
  AudioSource& audio_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stdout_file_{nullptr, &std::fclose};
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> hash_log_{nullptr, &std::fclose};
  uint64_t frames_ = 0;
  std::optional<int64_t> last_frame_ns_;  // virtual time of the last retrace
  // Declared before the WAV, which is closed before the video removes a temporary one.
  std::unique_ptr<VideoEncoder> video_;
  // The card renders in lockstep with the virtual clock, into the WAV or into nothing.
  std::unique_ptr<WavWriter> wav_;
  int64_t progress_shown_s_ = -1;
  uint64_t samples_done_ = 0;
  std::vector<int16_t> audio_buffer_;
};

}  // namespace host
