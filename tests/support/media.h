// What the ffmpeg programs read in the recorder's videos and pictures: ffprobe's fields of a
// stream, each frame's time, and the pixels of every frame, decoded as they come (no frame
// repeated or dropped to make a constant rate).
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/recorder.h"

namespace korb_test {

// What a shell command writes to its standard output.
inline std::string command_output(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// ffprobe's fields of the file's first stream of a kind ("v" or "a"), like codec_name,
// pix_fmt, width, height, sample_rate, nb_read_frames; none when there is no such stream.
inline std::map<std::string, std::string> probe_stream(const std::filesystem::path& file,
                                                       const std::string& kind) {
  std::istringstream lines(command_output(
      "ffprobe -v error -count_frames -select_streams " + kind + ":0 -show_entries " +
      "stream=codec_name,pix_fmt,width,height,sample_rate,nb_read_frames -of " +
      "default=noprint_wrappers=1 " + shell_quote(file.string())));
  std::map<std::string, std::string> fields;
  std::string line;
  while (std::getline(lines, line))
    if (const size_t eq = line.find('='); eq != std::string::npos)
      fields[line.substr(0, eq)] = line.substr(eq + 1);
  return fields;
}

// The time of every video frame in seconds, in the order shown, from its timestamp in the
// stream's own time base (ffprobe's seconds are rounded to the microsecond).
inline std::vector<double> frame_times(const std::filesystem::path& file) {
  const std::string quoted = shell_quote(file.string());
  std::istringstream base(command_output(
      "ffprobe -v error -select_streams v:0 -show_entries stream=time_base -of csv=p=0 " + quoted));
  double num = 0, den = 0;
  char slash = 0;
  base >> num >> slash >> den;
  std::istringstream lines(command_output(
      "ffprobe -v error -select_streams v:0 -show_entries frame=pts -of csv=p=0 " + quoted));
  std::vector<double> times;
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty() && den > 0) times.push_back(double(std::stoll(line)) * num / den);
  return times;
}

// The RGB bytes of every frame of a video or of numbered pictures (an ffmpeg input
// pattern like frame-%05d.png from start_number on), frame after frame.
inline std::string decoded_rgb(const std::filesystem::path& input, int start_number = -1) {
  std::string command = "ffmpeg -v error -nostdin";
  if (start_number >= 0) command += " -start_number " + std::to_string(start_number);
  return command_output(command + " -i " + shell_quote(input.string()) +
                        " -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -");
}

}  // namespace korb_test
