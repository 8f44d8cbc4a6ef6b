// A video of the show at one 4:3 size and a constant frame rate, sampled from the virtual
// clock whatever the video mode and its refresh; the sound is the card's WAV, muxed in at
// the end. Encoding is done by the ffmpeg program, in files beside the video's own, which
// appears under its name only once it is complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/subprocess.h"
#include "pc/host.h"

namespace host {

class VideoEncoder {
 public:
  static constexpr int kWidth = 960, kHeight = 720, kFps = 60;

  // Whether the name ends in a container that takes H.264 and AAC (.mp4, .mkv, .mov, .m4v).
  static bool known_container(const std::string& path);
  static const char* containers() { return ".mp4, .mkv, .mov or .m4v"; }

  // Checks that path can be written (its folder takes files, ffmpeg is installed), then
  // starts ffmpeg on the picture. The sound comes from the WAV at wav_path, or when that
  // is empty from a temporary WAV beside path. Throws HostError naming path.
  VideoEncoder(const std::string& path, const std::string& wav_path);
  // Removes the temporary files, whether or not the video was finished.
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // The WAV to write the sound to, for finish to mux.
  const std::string& wav_path() const { return wav_path_; }
  // The video begins with the first of its frames at or after start_ns (virtual time since
  // power-on; 0 unless called before the first advance).
  void start_at(int64_t start_ns);
  // Adds every video frame due up to now_ns (virtual time since power-on), showing picture.
  void advance(int64_t now_ns, const pc::Frame& picture);
  // Finishes the picture and muxes it with the finished WAV; the video then replaces any
  // file under path. False, with nothing written under path, when more stop signals came
  // than stop_signals meanwhile. Throws HostError naming path when ffmpeg fails.
  bool finish(int stop_signals);

 private:
  void scale(const pc::Frame& picture);
  // "cannot write PATH: what (ffmpeg's last words)", the temporary names replaced by PATH.
  [[noreturn]] void fail(const std::string& what, const Child* child) const;

  std::string user_path_;  // as given, for messages
  std::string path_, picture_path_, partial_path_;
  std::string wav_path_;
  bool temporary_wav_;
  std::unique_ptr<Child> ffmpeg_;
  int64_t written_ = 0;
  std::vector<uint8_t> scaled_;
  std::vector<int> x_map_, y_map_;
  int map_w_ = 0, map_h_ = 0;
};

}  // namespace host
