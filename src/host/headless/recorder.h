// The headless host: runs a program on the virtual clock as fast as the machine allows and
// writes what it is asked to: PNG frames, text screens, a frame-hash log, the program's
// standard output, the sound as WAV or a video; a frame limit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/inspector.h"
#include "host/common/output_file.h"
#include "host/common/screen_text.h"
#include "host/headless/frame_set.h"
#include "host/headless/picture_scaler.h"
#include "host/headless/progress.h"
#include "host/headless/recorder_options.h"
#include "host/headless/video_encoder.h"
#include "host/headless/wav_writer.h"
#include "pc/host.h"

namespace host {

class HeadlessHost final : public pc::Host {
 public:
  // Opens the outputs asked for; throws HostError when one cannot be written.
  // inspector: the look inside the run that a video with the panel shows.
  HeadlessHost(const RecorderOptions& options, pc::Console& console,
               Inspector* inspector = nullptr);
  ~HeadlessHost() override;

  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override;
  void on_refresh(const pc::FrameInfo& info, const pc::Frame& frame) override;
  void on_time(int64_t elapsed_ns) override;
  void on_sound(const pc::Sound& sound) override;
  void on_stdout(std::string_view bytes) override;
  std::optional<int> stop_request() override;

  // Once the program ended: completes every output and writes what is asked of the screen
  // as it stands, says on standard error what was asked for but not written, and hands the
  // program's text to standard output when it showed no frame. stop_signals is the count of
  // stop signals at the program's end; false when a later one interrupted the video, which
  // is then not written. Throws HostError when an output cannot be written.
  bool finish(int stop_signals);
  uint64_t frames() const { return frames_; }

 private:
  std::string path(const std::string& name) const;
  void message(const std::string& text);
  // Every picture the monitor shows goes into the video; the clip ends at the first one
  // from --to on.
  void show(const pc::FrameInfo& info, const pc::Frame& frame);
  // The panel of the run as it is now, for a video with one; nothing without.
  const pc::Frame* panel();
  // The video's last part: the final screen held, then the encoding; false when interrupted.
  bool finish_video(int stop_signals);
  // A clip whose start the run did not reach: no file of it is kept, and a line says so.
  void nothing_of_the_clip();

  const RecorderOptions& options_;
  pc::Console& console_;
  Inspector* inspector_;
  pc::Frame panel_;  // the panel of the picture shown, for a video with one
  std::optional<OutputFile> stdout_file_;
  std::optional<OutputFile> hash_log_;
  ScreenText screen_text_;
  uint64_t frames_ = 0;
  int64_t elapsed_ns_ = 0;
  bool shown_ = false;         // a picture reached the host
  int64_t clip_start_ns_ = 0;  // time 0 of the outputs: power-on, or the clip's first picture
  int64_t last_picture_ns_ = 0;
  double last_period_ns_ = 0;
  bool clip_ended_ = false;     // --to was reached
  PictureScaler frame_scaler_;  // the PNG frames at their size
  FrameSet text_in_graphics_;   // --text frames that had no text screen
  // Declared before the WAV, which is closed before the video removes a temporary one.
  std::unique_ptr<VideoEncoder> video_;
  // The card's sound, in step with the virtual clock, into the WAV or into nothing.
  std::unique_ptr<WavWriter> wav_;
  Progress progress_;
};

}  // namespace host
