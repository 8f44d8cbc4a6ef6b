// A video of the run through the ffmpeg program: the pictures at one size, at a constant
// rate or at every retrace with its time (VideoTimeline), encoded as they come into a file of
// the picture alone; the sound (the card's WAV) joins it at the end, where every retrace gets
// its time. Both files lie beside the video's own, which appears under its name only once
// it is complete.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/scale_plan.h"
#include "host/common/scaler.h"
#include "host/common/shown_picture.h"
#include "host/headless/picture_scaler.h"
#include "host/headless/subprocess.h"
#include "host/headless/video_format.h"
#include "host/headless/video_timeline.h"
#include "pc/host.h"

namespace host {

struct VideoSettings {
  std::string path;
  std::string wav_path;  // the sound's WAV, written by the caller; empty: a temporary one
  const VideoFormat* format = nullptr;
  std::optional<Size> size;  // nothing: the first picture's (a GIF)
  bool every_retrace = false;
  bool clip = false;   // time 0 is the first picture, not power-on
  bool panel = false;  // a panel (kPanelWidth x kPanelHeight) beside the picture, as tall
};

class VideoEncoder {
 public:
  static constexpr Size kDefaultSize{960, 720};

  // Checks that the file can be written (its folder takes files, ffmpeg is installed and
  // has what the format needs). Throws HostError naming the path.
  explicit VideoEncoder(const VideoSettings& settings);
  // Removes the temporary files, whether or not the video was finished.
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // The WAV to write the sound to, for finish to mux; empty for a format without sound.
  const std::string& wav_path() const { return wav_path_; }
  // A picture the monitor shows from time_ns (virtual time since power-on), refreshing every
  // period_ns; with the panel of that moment, for a video with one.
  void show(int64_t time_ns, const pc::Frame& picture, double period_ns,
            const pc::Frame* panel = nullptr);
  // The picture the program left at its end, time_ns, held until until_ns.
  void hold(const pc::Frame& picture, int64_t time_ns, int64_t until_ns, double period_ns,
            const pc::Frame* panel = nullptr);
  // Writes the last frames up to end_ns, finishes the picture and muxes it with the finished
  // WAV; the video then replaces any file under path. False, with nothing written under
  // path, when more stop signals came than stop_signals meanwhile. Throws HostError naming
  // path when ffmpeg fails.
  bool finish(int64_t end_ns, int stop_signals);
  // What was written, in a line: size, codecs, rates, frames, length, bytes.
  std::string summary() const;

 private:
  void start(Size size);
  void write_held(uint64_t frames);
  // The held picture scaled, and beside it the held panel.
  const pc::Frame& with_panel(const pc::Frame& scaled);
  // The video's frames for a picture of that size: wider by the panel, for a video with one.
  Size frame_size(Size picture) const;
  // "cannot write PATH: what (ffmpeg's last words)", the temporary names replaced by PATH.
  [[noreturn]] void fail(const std::string& what, const Child* child) const;

  VideoSettings settings_;
  const VideoFormat& format_;
  std::string path_, picture_path_, partial_path_;
  std::string wav_path_;
  bool temporary_wav_;
  std::unique_ptr<Child> ffmpeg_;
  VideoTimeline timeline_;
  bool seen_ = false;     // a picture came
  bool started_ = false;  // ffmpeg runs
  ShownPicture held_;     // the picture on the monitor, whose frames are still to come
  RowSpan unscaled_;      // its rows changed since the last picture scaled
  PictureScaler scaler_;
  pc::Frame held_panel_;
  SharpScaler panel_scaler_;
  pc::Frame side_by_side_;    // the scaled picture and the panel beside it
  std::vector<uint8_t> yuv_;  // the scaled picture as H.264 and VP9 take it
};

}  // namespace host
