// The headless recorder: runs a program on the virtual clock as fast as the machine
// allows and writes what it is asked to: PNG frames, text screens, a frame-hash log, the
// program's standard output, keys injected at chosen frames, a frame limit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/settings.h"
#include "host/common/wav_writer.h"
#include "host/headless/frame_set.h"
#include "host/headless/video_encoder.h"
#include "pc/host.h"

namespace host {

struct RecorderOptions {
  bool silent = false;  // run intro_korb_silent's program instead of intro_korb's
  std::string out_dir = ".";
  std::optional<FrameSet> png_frames;
  uint64_t every = 0;  // also every K-th frame as PNG
  std::optional<FrameSet> text_frames;
  bool final_screen = false;
  std::string stdout_file;
  std::string hash_log;
  std::string wav;    // the sound card's output
  std::string video;  // picture and sound, through ffmpeg
  std::vector<uint64_t> key_at;
  uint64_t max_frames = 0;  // 0: no limit
  Settings settings;
  std::vector<std::string> program_args;
};

// Parses the recorder's command line: options, then "--" and the program's arguments.
// On error returns nullopt with a message in error.
std::optional<RecorderOptions> parse_recorder_args(const std::vector<std::string>& args,
                                                   std::string& error);
std::string recorder_usage();

class HeadlessHost final : public pc::Host {
 public:
  explicit HeadlessHost(const RecorderOptions& options);
  ~HeadlessHost() override;

  void on_power_on() override;
  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override;
  void on_time(int64_t now_ns) override;
  void on_stdout(std::string_view bytes) override;
  std::optional<int> stop_request() override;

  // Writes what is asked of the screen as it stands at the program's end.
  void finish();
  uint64_t frames() const { return frames_; }

 private:
  std::string path(const std::string& name) const;

  const RecorderOptions& options_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stdout_file_{nullptr, &std::fclose};
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> hash_log_{nullptr, &std::fclose};
  uint64_t frames_ = 0;
  std::optional<int64_t> last_frame_ns_;  // virtual time of the last retrace
  // Declared before the WAV, which is closed before the video removes a temporary one.
  std::unique_ptr<VideoEncoder> video_;
  // The card renders in lockstep with the virtual clock, into the WAV or into nothing.
  std::unique_ptr<WavWriter> wav_;
  int64_t progress_shown_s_ = -1;
  int64_t start_ns_ = 0;
  uint64_t samples_done_ = 0;
  std::vector<int16_t> audio_buffer_;
};

}  // namespace host
