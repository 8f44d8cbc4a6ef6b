#include "host/headless/video_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "host/common/errors.h"
#include "host/common/signals.h"
#include "host/common/split.h"
#include "host/headless/messages.h"
#include "host/headless/subprocess.h"

namespace host {

namespace {

// The colours as the recorder converts them (BT.601, studio range), named in the file so that
// players do not take the matrix of HD sizes.
const std::vector<std::string> kYuvTags = {"-colorspace", "smpte170m", "-color_range", "tv"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kH264 =
    joined({"-c:v", "libx264", "-preset", "veryfast", "-crf", "18"}, kYuvTags);

// A GIF keeps 256 colours a frame, as a VGA picture has at most: a palette of each frame's own
// colours, no transparent entry taken from them and no dithering lose nothing.
const std::vector<std::string> kGifPicture = {
    "-vf",
    "split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];"
    "[b][p]paletteuse=new=1:dither=none",
    "-c:v", "gif"};

// H.264 and AAC in the files that take them. MP4 and QuickTime count time in any ticks a
// second, and ns keeps the machine's times as they are; Matroska counts ms.
VideoFormat h264(const char* extension, const char* muxer, int64_t ticks_per_second) {
  VideoFormat f;
  f.extension = extension;
  f.muxer = muxer;
  f.picture = "H.264";
  f.sound = "AAC";
  f.picture_args = kH264;
  f.sound_args = {"-c:a", "aac", "-b:a", "192k"};
  f.encoders = {"libx264", "aac"};
  f.ticks_per_second = ticks_per_second;
  f.yuv420 = true;
  return f;
}

VideoFormat lossless_mkv() {
  VideoFormat f;
  f.extension = ".mkv";
  f.lossless = true;
  f.muxer = "matroska";
  f.picture = "FFV1 (RGB)";
  f.sound = "FLAC";
  f.picture_args = {"-c:v",    "ffv1", "-level",    "3", "-g",       "1",
                    "-slices", "4",    "-slicecrc", "1", "-pix_fmt", "bgr0"};
  f.sound_args = {"-c:a", "flac"};
  f.encoders = {"ffv1", "flac"};
  return f;
}

VideoFormat webm() {
  VideoFormat f;
  f.extension = ".webm";
  f.muxer = "webm";
  f.picture = "VP9";
  f.sound = "Opus";
  f.picture_args = joined({"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-deadline", "realtime",
                           "-cpu-used", "8", "-row-mt", "1"},
                          kYuvTags);
  f.sound_args = {"-c:a", "libopus", "-b:a", "160k"};
  f.encoders = {"libvpx-vp9", "libopus"};
  f.picture_muxer = "mp4";  // QuickTime takes no VP9
  f.yuv420 = true;
  return f;
}

// Players show a GIF's frame for 2/100 s at the least (a shorter time counts as 1/10 s): 50
// frames a second, and no retrace rate of the VGA.
VideoFormat gif() {
  VideoFormat f;
  f.extension = ".gif";
  f.muxer = "gif";
  f.picture = "GIF";
  f.picture_args = kGifPicture;
  f.encoders = {"gif"};
  f.filters = {"palettegen", "paletteuse"};
  f.ticks_per_second = 100;
  f.own_size = true;
  f.rate = 50;
  f.every_retrace = false;
  return f;
}

const std::vector<VideoFormat>& formats() {
  static const std::vector<VideoFormat> table = {h264(".mp4", "mp4", 1'000'000'000),
                                                 h264(".mov", "mov", 1'000'000'000),
                                                 h264(".m4v", "ipod", 1'000'000'000),
                                                 h264(".mkv", "matroska", 1000),
                                                 lossless_mkv(),
                                                 webm(),
                                                 gif()};
  return table;
}

std::string lower_extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

// The names in one of ffmpeg's lists (-encoders, -muxers, -filters, -bsfs): a line is flags
// and a name ("matroska,webm": two names), or the name alone; the legend's lines give
// words that are no name of anything.
std::vector<std::string> ffmpeg_list(const char* option) {
  Child child({"ffmpeg", "-hide_banner", option}, false);
  const std::optional<int> code = child.finish(stop_signal_count());
  std::vector<std::string> names;
  if (!code || *code != 0) return names;
  std::istringstream lines(child.output());
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    for (const std::string_view name : split(second.empty() ? first : second, ','))
      names.emplace_back(name);
  }
  return names;
}

}  // namespace

const VideoFormat* video_format(const std::string& path, bool lossless) {
  const std::string ext = lower_extension(path);
  for (const VideoFormat& f : formats())
    if (ext == f.extension && lossless == f.lossless) return &f;
  return nullptr;
}

std::string video_extensions() {
  std::vector<std::string> seen;
  for (const VideoFormat& f : formats())
    if (std::find(seen.begin(), seen.end(), f.extension) == seen.end()) seen.push_back(f.extension);
  return word_list(seen, " or ");
}

std::vector<std::string> missing_in_ffmpeg(const VideoFormat& format, bool every_retrace) {
  struct Need {
    const char* kind;
    const char* option;
    std::vector<std::string> names;
  };
  std::vector<Need> needs = {
      {"encoder", "-encoders", format.encoders},
      {"filter", "-filters", format.filters},
      {"muxer", "-muxers", {format.picture_muxer, format.muxer}},
      // Every retrace at its time: the timestamps are set when the sound joins the picture.
      {"bitstream filter", "-bsfs",
       every_retrace ? std::vector<std::string>{"setts"} : std::vector<std::string>{}},
  };
  std::vector<std::string> missing;
  for (const Need& need : needs) {
    if (need.names.empty()) continue;
    const std::vector<std::string> known = ffmpeg_list(need.option);
    for (const std::string& name : need.names)
      if (std::find(known.begin(), known.end(), name) == known.end())
        missing.push_back(std::string(need.kind) + " " + name);
  }
  return missing;
}

}  // namespace host
