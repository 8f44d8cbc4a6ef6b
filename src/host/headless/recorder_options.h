// The recorder's command line: its options, then "--" and the program's arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/run.h"
#include "host/common/scale_plan.h"
#include "host/common/settings.h"
#include "host/headless/frame_set.h"
#include "inspect/view.h"

namespace host {

constexpr uint64_t kMaxHoldS = 3600;

struct RecorderOptions {
  bool silent = false;  // run intro_korb_silent's program instead of intro_korb's
  std::string out_dir = ".";
  std::optional<FrameSet> png_frames;
  uint64_t every = 0;  // also every K-th frame as PNG
  std::optional<FrameSet> text_frames;
  std::optional<FrameSet> view_frames;  // the panel's values of these frames, as JSON
  bool final_screen = false;
  std::string stdout_file;
  std::string hash_log;
  std::string wav;    // the sound card's output
  std::string video;  // picture and sound, through ffmpeg
  bool lossless = false;
  bool panel = false;  // the panel of the machine and the music beside the video's picture
  std::optional<Size> video_size;  // nothing: the format's own choice
  std::optional<Size> frame_size;  // of the PNG frames; nothing: the mode's own size
  bool every_retrace = false;      // --fps native: a video frame at every retrace
  uint64_t hold_s = 3;  // the video keeps the final screen this long after the program's end
  std::vector<uint64_t> key_at;
  uint64_t max_frames = 0;         // 0: no limit (the option takes 1 or more)
  StartAt from;                    // the outputs begin here; the run is replayed up to it
  std::optional<StartAt> to;       // the run ends at the first retrace from here on
  std::string from_text, to_text;  // as given, for messages
  inspect::Listening listening;    // the music's channels in the sound (--mute, --solo)
  Settings settings;               // KORB_* from the environment, then the options that set them
  std::vector<std::string> program_args;
};

struct ParsedCommandLine {
  std::optional<RecorderOptions> options;  // nothing when help was asked for or on an error
  bool help = false;                       // --help or -h before "--"
  std::string error;
};

// Parses the recorder's arguments (without the program name) over the KORB_* settings.
ParsedCommandLine parse_recorder_args(const std::vector<std::string>& args);
std::string recorder_usage();

}  // namespace host
