// The kinds of video the recorder writes, chosen by the file's extension and --lossless,
// and what each asks of the ffmpeg program: its encoders, its muxers, its options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct VideoFormat {
  const char* extension = "";  // lower case, with its dot
  bool lossless = false;
  const char* muxer = "";                 // ffmpeg's name of the file's format
  const char* picture = "";               // the picture's codec as people name it
  const char* sound = nullptr;            // the sound's codec as people name it; none: no sound
  std::vector<std::string> picture_args;  // ffmpeg's options for the picture's encoder
  std::vector<std::string> sound_args;    // and for the sound's
  std::vector<std::string> encoders;      // what ffmpeg needs, by its names
  std::vector<std::string> filters;
  const char* picture_muxer = "mov";  // the picture alone, before the sound joins it
  int64_t ticks_per_second = 1000;    // the resolution of the file's timestamps
  bool yuv420 = false;        // colour at half the resolution (made by the recorder), even sizes
  bool own_size = false;      // unless a size is asked for: the first picture's, not 960x720
  int rate = 60;              // frames per second, unless every retrace is one
  bool every_retrace = true;  // whether the file can show every retrace at its time
};

// The format of a video file by its name (the extension in any case) and whether it is to be
// lossless; nothing when there is none.
const VideoFormat* video_format(const std::string& path, bool lossless);
// The extensions known, for messages: ".mp4, .mov, ..."
std::string video_extensions();

// The ffmpeg program's names of what it lacks among those the format needs (its encoders,
// filters and muxers, and the bitstream filter that gives every retrace its time), each
// with its kind: "encoder libx264". Throws HostError when ffmpeg cannot be asked.
std::vector<std::string> missing_in_ffmpeg(const VideoFormat& format, bool every_retrace);

}  // namespace host
