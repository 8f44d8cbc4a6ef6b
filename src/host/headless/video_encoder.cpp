#include "host/headless/video_encoder.h"

#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "host/common/errors.h"

namespace host {

namespace {

// Absolute paths, so that no file name can be taken for an option of ffmpeg.
std::string absolute(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

// An ffmpeg command line that reports errors only and overwrites its output.
std::vector<std::string> ffmpeg(std::initializer_list<std::string> args) {
  std::vector<std::string> argv{"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"};
  argv.insert(argv.end(), args);
  return argv;
}

}  // namespace

VideoEncoder::VideoEncoder(const std::string& path, const std::string& wav_path)
    : path_(absolute(path)),
      picture_path_(path_ + ".picture.mkv"),
      wav_path_(wav_path.empty() ? path + ".sound.wav" : wav_path),
      temporary_wav_(wav_path.empty()) {
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  ffmpeg_ = std::make_unique<PipeTo>(
      ffmpeg({"-f", "rawvideo", "-pix_fmt", "rgba", "-s", size, "-framerate", std::to_string(kFps),
              "-i", "-", "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt",
              "yuv420p", picture_path_}));
  scaled_.resize(size_t(kWidth) * kHeight * 4);
}

VideoEncoder::~VideoEncoder() {
  if (ffmpeg_) ffmpeg_->finish();
  std::error_code ec;
  std::filesystem::remove(picture_path_, ec);
  if (temporary_wav_) std::filesystem::remove(wav_path_, ec);
}

void VideoEncoder::scale(const pc::Frame& picture) {
  if (picture.width != map_w_ || picture.height != map_h_) {
    map_w_ = picture.width;
    map_h_ = picture.height;
    x_map_.resize(kWidth);
    y_map_.resize(kHeight);
    for (int x = 0; x < kWidth; ++x) x_map_[x] = x * map_w_ / kWidth;
    for (int y = 0; y < kHeight; ++y) y_map_[y] = y * map_h_ / kHeight;
  }
  auto* dst = reinterpret_cast<uint32_t*>(scaled_.data());
  const auto* src = reinterpret_cast<const uint32_t*>(picture.rgba.data());
  for (int y = 0; y < kHeight; ++y) {
    const uint32_t* row = src + size_t(y_map_[y]) * map_w_;
    for (int x = 0; x < kWidth; ++x) *dst++ = row[x_map_[x]];
  }
}

void VideoEncoder::advance(int64_t now_ns, const std::function<const pc::Frame&()>& picture) {
  // Frame k is at k / kFps seconds.
  const int64_t due = now_ns * kFps / 1'000'000'000 + 1 - written_;
  if (due <= 0 || !ffmpeg_) return;
  scale(picture());
  for (int64_t i = 0; i < due; ++i)
    if (!ffmpeg_->write(scaled_.data(), scaled_.size()))
      throw HostError("ffmpeg stopped taking the video's frames");
  written_ += due;
}

void VideoEncoder::finish() {
  if (!ffmpeg_) return;
  const int picture_code = ffmpeg_->finish();
  ffmpeg_.reset();
  if (picture_code != 0) throw HostError("ffmpeg could not encode " + picture_path_);
  const int code =
      run_and_wait(ffmpeg({"-i", picture_path_, "-i", absolute(wav_path_), "-c:v", "copy", "-c:a",
                           "aac", "-b:a", "192k", "-shortest", path_}));
  if (code != 0) throw HostError("ffmpeg could not write " + path_);
}

}  // namespace host
