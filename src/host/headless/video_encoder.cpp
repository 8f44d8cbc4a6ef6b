#include "host/headless/video_encoder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <initializer_list>

#include "host/common/errors.h"
#include "host/common/output_file.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// Absolute paths, so that no file name can be taken for an option of ffmpeg.
std::string absolute(const std::string& path) {
  return fs::absolute(path).lexically_normal().string();
}

// An ffmpeg command line that reports errors only, never reads the terminal and overwrites
// its output.
std::vector<std::string> ffmpeg(std::initializer_list<std::string> args) {
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  argv.insert(argv.end(), args);
  return argv;
}

std::string lower_extension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// errno of why a file cannot be created at path, or 0 when it can.
int cannot_create(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  const std::string folder = fs::path(path).parent_path().string();
  if (stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

bool VideoEncoder::known_container(const std::string& path) {
  const std::string ext = lower_extension(path);
  return ext == ".mp4" || ext == ".mkv" || ext == ".mov" || ext == ".m4v";
}

VideoEncoder::VideoEncoder(const std::string& path, const std::string& wav_path)
    : user_path_(path),
      path_(absolute(path)),
      picture_path_(path_ + ".picture.mkv"),
      partial_path_(path_ + ".partial" + fs::path(path).extension().string()),
      wav_path_(wav_path.empty() ? path + ".sound.wav" : wav_path),
      temporary_wav_(wav_path.empty()) {
  if (const int error = cannot_create(path_)) throw HostError(OutputFile::failure(path, error));
  if (!program_in_path("ffmpeg"))
    throw HostError("cannot write " + path + ": the ffmpeg program is not installed");
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  try {
    ffmpeg_ = std::make_unique<Child>(
        ffmpeg({"-f", "rawvideo", "-pix_fmt", "rgba", "-s", size, "-framerate",
                std::to_string(kFps), "-i", "-", "-c:v", "libx264", "-preset", "veryfast", "-crf",
                "18", "-pix_fmt", "yuv420p", picture_path_}),
        true);
  } catch (const HostError& e) {
    throw HostError("cannot write " + path + ": " + e.what());
  }
  scaled_.resize(size_t(kWidth) * kHeight * 4);
}

VideoEncoder::~VideoEncoder() {
  ffmpeg_.reset();  // a child still running is stopped before its files go
  std::error_code ec;
  fs::remove(picture_path_, ec);
  fs::remove(partial_path_, ec);
  if (temporary_wav_) fs::remove(wav_path_, ec);
}

void VideoEncoder::fail(const std::string& what, const Child* child) const {
  std::string message = "cannot write " + user_path_ + ": " + what;
  if (child != nullptr) {
    std::string said = child->last_error_line();
    for (const std::string* temporary : {&picture_path_, &partial_path_, &path_})
      replace_all(said, *temporary, user_path_);
    if (!said.empty()) message += " (ffmpeg: " + said + ")";
  }
  throw HostError(message);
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

void VideoEncoder::start_at(int64_t start_ns) {
  // Frame k is at k / kFps seconds.
  written_ = (start_ns * kFps + 999'999'999) / 1'000'000'000;
}

void VideoEncoder::advance(int64_t now_ns, const pc::Frame& picture) {
  // Frame k is at k / kFps seconds.
  const int64_t due = now_ns * kFps / 1'000'000'000 + 1 - written_;
  if (due <= 0 || !ffmpeg_) return;
  scale(picture);
  for (int64_t i = 0; i < due; ++i)
    if (!ffmpeg_->write(scaled_.data(), scaled_.size())) {
      ffmpeg_->finish(0);
      fail("ffmpeg stopped taking the picture", ffmpeg_.get());
    }
  written_ += due;
}

bool VideoEncoder::finish(int stop_signals) {
  if (!ffmpeg_) return false;
  const std::optional<int> picture = ffmpeg_->finish(stop_signals);
  if (!picture) return false;
  if (*picture != 0) fail("ffmpeg could not encode the picture", ffmpeg_.get());
  ffmpeg_.reset();
  std::unique_ptr<Child> mux;
  try {
    mux = std::make_unique<Child>(ffmpeg({"-i", picture_path_, "-i", absolute(wav_path_), "-c:v",
                                          "copy", "-c:a", "aac", "-b:a", "192k", partial_path_}),
                                  false);
  } catch (const HostError& e) {
    fail(e.what(), nullptr);
  }
  const std::optional<int> muxed = mux->finish(stop_signals);
  if (!muxed) return false;
  if (*muxed != 0) fail("ffmpeg could not mux the picture and the sound", mux.get());
  std::error_code ec;
  fs::rename(partial_path_, path_, ec);
  if (ec) fail(ec.message(), nullptr);
  return true;
}

}  // namespace host
