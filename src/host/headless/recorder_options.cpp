/*
 * Reads the recorder's command line into RecorderOptions and builds its usage text. Both are
 * driven by the one table kOptions. Each OptionSpec's apply function writes its field and, when
 * the value is bad, writes an error naming the option. parse_recorder_args starts from the
 * environment's settings and keeps only the first error while still watching for --help. It stops
 * at "--" and checks the options against each other last. recorder_usage lays the same table out
 * in two columns.
 */
#include "host/headless/recorder_options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/common/moment.h"
#include "host/common/numbers.h"
#include "host/headless/picture_size.h"
#include "host/headless/video_format.h"

namespace host {

namespace {

// Applies an option's value (empty for a flag); false with an error text, which names the
// option, when it is bad.
using Apply = bool (*)(RecorderOptions& o, const std::string& value, const char* option,
                       std::string& error);

// name must match an argument exactly. value decides whether the next argument is taken as this
// option's value.
struct OptionSpec {
  const char* name;
  const char* value;  // the value's name in the usage; nullptr for a flag
  const char* help;
  Apply apply;
};

// On a bad number, out is left as it was and only the error is set.
bool count(const std::string& value, uint64_t& out, std::string& error, const char* option) {
  const auto n = parse_number<uint64_t>(value);
  if (!n) error = std::string("bad number for ") + option + ": '" + value + "'";
  if (n) out = *n;
  return n.has_value();
}

// A count that 0 would make meaningless (a frame limit, a period).
bool count_from_1(const std::string& value, uint64_t& out, std::string& error, const char* option) {
  // out has already been set to 0 by then, but the error keeps the options from being returned.
  if (!count(value, out, error, option)) return false;
  if (out == 0) error = std::string("bad value for ") + option + ": '0' (a number above 0)";
  return out > 0;
}

bool size(const std::string& value, std::optional<Size>& out, std::string& error,
          const char* option) {
  // A bad size also resets out to empty.
  out = parse_picture_size(value);
  if (!out)
    error = std::string("bad size for ") + option + ": '" + value + "' (WIDTHxHEIGHT from 1 to " +
            std::to_string(kMaxPictureSide) + ", or 720p, 1080p, 4k)";
  return out.has_value();
}

bool moment(const std::string& value, StartAt& out, std::string& error, const char* option) {
  const auto at = parse_moment(value);
  if (!at)
    error =
        std::string("bad value for ") + option + ": '" + value + "' (seconds, or f and a frame)";
  // out is left as it was when the moment does not parse.
  if (at) out = *at;
  return at.has_value();
}

bool frames(const std::string& value, std::optional<FrameSet>& out, std::string& error,
            const char* option) {
  // A bad list also resets out to empty.
  out = FrameSet::parse(value);
  if (!out)
    error = std::string("bad frame list for ") + option + ": '" + value +
            "' (frame numbers from 1, like 1,5,100-120)";
  return out.has_value();
}

// Channel numbers 1 to 4 of the module, like 1,3: each one sets its flag.
bool channels(const std::string& value, std::array<bool, 4>& out, std::string& error,
              const char* option) {
  const auto list = parse_number_list<uint64_t>(value);
  // The whole list is checked before any flag is set, so "1,5" sets nothing.
  if (!list || std::any_of(list->begin(), list->end(), [](uint64_t n) { return n < 1 || n > 4; })) {
    error = std::string("bad channel list for ") + option + ": '" + value +
            "' (channels 1 to 4, like 1,3)";
    return false;
  }
  // Flags are only ever set, so repeated options add up: --mute 1 --mute 3 mutes both channels.
  for (const uint64_t n : *list) out[size_t(n - 1)] = true;
  return true;
}

// The setters of the options that only store what they are given, by the field they set.
template <auto field>
bool set_flag(RecorderOptions& o, const std::string&, const char*, std::string&) {
  // The assignment's value, true, is the result.
  return o.*field = true;
}
template <auto field>
bool set_text(RecorderOptions& o, const std::string& value, const char*, std::string&) {
  // A later occurrence of the option replaces the earlier one.
  o.*field = value;
  return true;
}
template <auto field>
bool set_frames(RecorderOptions& o, const std::string& value, const char* option,
                std::string& error) {
  return frames(value, o.*field, error, option);
}
template <auto field>
bool set_size(RecorderOptions& o, const std::string& value, const char* option,
              std::string& error) {
  return size(value, o.*field, error, option);
}
template <auto field>
bool set_count_from_1(RecorderOptions& o, const std::string& value, const char* option,
                      std::string& error) {
  return count_from_1(value, o.*field, error, option);
}

// Every option with its value's name, its help (lines after the first are indented under
// it) and what it sets; the usage and the parser both read this one table.
const std::array kOptions = {
    OptionSpec{"--silent", nullptr, "run intro_korb_silent's program instead of intro_korb's",
               set_flag<&RecorderOptions::silent>},
    OptionSpec{"--out", "DIR",
               "folder of the frames, text screens and final screen (default .); the\n"
               "other outputs are named as given, from the current folder",
               set_text<&RecorderOptions::out_dir>},
    OptionSpec{"--frames", "LIST", "PNG of these frames (like 1,5,100-120): DIR/frame-NNNNN.png",
               set_frames<&RecorderOptions::png_frames>},
    OptionSpec{"--frame-size", "SIZE",
               "the PNG frames (and final screen) at a size as --video-size takes it\n"
               "(default: the mode's own)",
               set_size<&RecorderOptions::frame_size>},
    OptionSpec{"--every", "K", "PNG of every K-th frame: DIR/frame-NNNNN.png",
               set_count_from_1<&RecorderOptions::every>},
    OptionSpec{"--text", "LIST",
               "text screen of these frames: DIR/frame-NNNNN.txt (frames in a text\n"
               "mode only)",
               set_frames<&RecorderOptions::text_frames>},
    OptionSpec{"--view", "LIST",
               "what the panel shows of these frames (the show, the VGA, the music, the\n"
               "card) as JSON: DIR/frame-NNNNN.json",
               set_frames<&RecorderOptions::view_frames>},
    OptionSpec{"--final", nullptr, "the screen at the program's end: DIR/final.png (and .txt)",
               set_flag<&RecorderOptions::final_screen>},
    OptionSpec{"--stdout", "FILE", "every byte the program writes to its standard output",
               set_text<&RecorderOptions::stdout_file>},
    OptionSpec{"--hash-log", "FILE", "a line per frame: frame mode width height hash",
               set_text<&RecorderOptions::hash_log>},
    OptionSpec{"--wav", "FILE", "the sound card's output, 44100 Hz stereo",
               set_text<&RecorderOptions::wav>},
    OptionSpec{"--video", "FILE",
               "picture and sound through ffmpeg, the kind by FILE's ending: .mp4,\n"
               ".mov, .m4v, .mkv (H.264 and AAC), .webm (VP9 and Opus), .gif (no sound)",
               set_text<&RecorderOptions::video>},
    OptionSpec{"--lossless", nullptr, "a lossless .mkv video: FFV1 in RGB and FLAC",
               set_flag<&RecorderOptions::lossless>},
    OptionSpec{"--panel", nullptr,
               "the video shows the machine and the music at work beside its picture: the\n"
               "scene, the VGA's mode, registers and colours, the pattern, channels and\n"
               "voices, as tall as the picture",
               set_flag<&RecorderOptions::panel>},
    OptionSpec{"--video-size", "SIZE",
               "WIDTHxHEIGHT or 720p, 1080p, 4k (960x720, 1440x1080, 2880x2160): the\n"
               "4:3 picture in the middle, scaled as the window scales it (default\n"
               "720p; a GIF: the mode's own size)",
               set_size<&RecorderOptions::video_size>},
    OptionSpec{"--fps", "RATE",
               "60: each video frame is the picture on the monitor at its time (a GIF\n"
               "50); native: every retrace is a frame at its own time, 70.086 or 59.94\n"
               "a second by mode (default 60)",
               [](RecorderOptions& o, const std::string& v, const char* n, std::string& e) {
                 // e is parse_recorder_args's error, and it is empty on entry because options are
                 // skipped once an error exists. So e.empty() tells whether this value was good.
                 if (v != "60" && v != "native")
                   e = std::string("bad value for ") + n + ": '" + v + "' (60 or native)";
                 o.every_retrace = v == "native";
                 return e.empty();
               }},
    OptionSpec{"--hold", "SECONDS",
               "the video keeps the final screen this long after the program's end\n"
               "(default 3; not after a stop signal or --to)",
               [](RecorderOptions& o, const std::string& v, const char* n, std::string& e) {
                 if (!count(v, o.hold_s, e, n)) return false;
                 // kMaxHoldS bounds the hold, and through it the video's length past the program's
                 // end.
                 if (o.hold_s > kMaxHoldS)
                   e = std::string(n) + " takes at most " + std::to_string(kMaxHoldS) + " s";
                 return o.hold_s <= kMaxHoldS;
               }},
    OptionSpec{"--seed", "MS",
               "start of the virtual clock, a time of day in ms (0 to 86399999);\n"
               "random numbers follow it (default: the time of day now)",
               [](RecorderOptions& o, const std::string& v, const char* n, std::string& e) {
                 // parse_seed's empty result, for an unreadable or out-of-range value, is stored
                 // as well.
                 o.settings.seed = parse_seed(v);
                 if (!o.settings.seed)
                   e = std::string("bad value for ") + n + ": '" + v + "' (" + seed_range_text() +
                       ")";
                 return o.settings.seed.has_value();
               }},
    OptionSpec{"--key-at", "N", "a keystroke at the retrace wait of frame N (0: at start)",
               [](RecorderOptions& o, const std::string& v, const char* n, std::string& e) {
                 uint64_t frame = 0;
                 if (!count(v, frame, e, n)) return false;
                 // Can be repeated: each --key-at adds one more keystroke.
                 o.key_at.push_back(frame);
                 return true;
               }},
    OptionSpec{"--from", "T",
               "begin the outputs at the first retrace from T on, seconds since\n"
               "power-on (12.5) or a frame (f1234): the run goes there first as fast as\n"
               "it can, composing and writing nothing, so the outputs hold what the\n"
               "whole run has from there on",
               [](RecorderOptions& o, const std::string& v, const char* n, std::string& e) {
                 // The text is kept as written, for messages such as the one about a clip that was
                 // not reached.
                 o.from_text = v;
                 return moment(v, o.from, e, n);
               }},
    OptionSpec{"--to", "T",
               "end the run (exit code 0) and the outputs at the first retrace from T\n"
               "on, as --from takes it; the video holds no final screen then",
               [](RecorderOptions& o, const std::string& v, const char* n, std::string& e) {
                 o.to_text = v;
                 // to is set before the parse, so a bad value leaves it set. The error stops the
                 // options anyway.
                 o.to.emplace();
                 return moment(v, *o.to, e, n);
               }},
    OptionSpec{"--mute", "LIST",
               "leave these channels of the music (1 to 4, like 1,3) out of the sound;\n"
               "the program, its frames and the card's state stay as they are",
               [](RecorderOptions& o, const std::string& v, const char* n, std::string& e) {
                 return channels(v, o.listening.muted, e, n);
               }},
    OptionSpec{"--solo", "LIST", "only these channels of the music in the sound (like 2)",
               [](RecorderOptions& o, const std::string& v, const char* n, std::string& e) {
                 return channels(v, o.listening.solo, e, n);
               }},
    OptionSpec{"--max-frames", "N", "end the program after frame N (exit code 0)",
               set_count_from_1<&RecorderOptions::max_frames>},
    OptionSpec{"--no-fpu", nullptr, "a machine without a numeric coprocessor (as KORB_NO_FPU=1)",
               [](RecorderOptions& o, const std::string&, const char*, std::string&) {
                 // Like set_flag, it returns the assignment's value, true.
                 return o.settings.no_fpu = true;
               }},
};

// Whether a clip would end before it begins, as far as that is known before the run: both
// moments frames, or both seconds.
bool past(const StartAt& from, const StartAt& to) {
  // Only moments of the same kind can be compared. --from f500 --to f400 is past, while --from 10
  // --to f400 is left for the run to find.
  if (from.frame > 0 && to.frame > 0) return from.frame > to.frame;
  return from.frame == 0 && to.frame == 0 && from.time_ns > to.time_ns;
}

// Options that each are fine but do not go together; empty when they do.
std::string mismatch(const RecorderOptions& o) {
  // The checks run in order and the first mismatch found is the only one returned.
  if (o.to && past(o.from, *o.to)) return "--from " + o.from_text + " is past --to " + o.to_text;
  if (o.video.empty()) return {};
  const VideoFormat* format = video_format(o.video, o.lossless);
  // A name that is a known format without --lossless, but not with it, is a lossless request for a
  // non-.mkv video, so it gets a message of its own.
  if (format == nullptr && o.lossless && video_format(o.video, false) != nullptr)
    return "--lossless: only a .mkv video can be lossless";
  if (format == nullptr)
    return "--video " + o.video + ": the name must end in " + video_extensions();
  if (o.panel && format->own_size && !o.video_size)
    return std::string("--panel: a ") + format->picture +
           " takes the mode's own size, too small for the panel: give --video-size";
  if (o.every_retrace && !format->every_retrace)
    return std::string("--fps native: a ") + format->picture +
           " shows a frame for 2/100 s at the least, longer than a retrace (--fps 60 makes "
           "50 frames a second)";
  // Formats with 4:2:0 chroma need even sides: 961x720 is turned down.
  if (o.video_size && format->yuv420 && (o.video_size->w % 2 != 0 || o.video_size->h % 2 != 0))
    return "--video-size " + std::to_string(o.video_size->w) + "x" +
           std::to_string(o.video_size->h) + ": " + format->picture + " takes even sizes only";
  return {};
}

const OptionSpec* find_option(const std::string& name) {
  // A plain walk over the table. Abbreviations and --name=value forms do not match.
  for (const OptionSpec& spec : kOptions)
    if (name == spec.name) return &spec;
  return nullptr;
}

}  // namespace

std::string recorder_usage() {
  std::string usage =
      "usage: intro_korb_record [options] -- [program arguments]\n"
      "Runs intro_korb's program (or intro_korb_silent's) on a virtual clock, as fast as the\n"
      "machine allows, and writes what the options ask for.\n";
  // Pads the left part so the help starts at column 21. For example, "--out DIR" (9 characters)
  // gets 2 + 9 + 10 spaces. A left part of 19 or more characters gets one space, which pushes its
  // help to the right.
  auto line = [&usage](const std::string& left, std::string_view help) {
    constexpr size_t kColumn = 21;  // where the help starts
    usage += "  " + left +
             std::string(std::max<size_t>(kColumn - 2, left.size() + 1) - left.size(), ' ');
    for (size_t at = 0; at < help.size();) {
      // The last line has no '\n', so find gives npos and min stops it at the help's end. at then
      // passes the size and ends the loop.
      const size_t end = std::min(help.find('\n', at), help.size());
      if (at > 0) usage += std::string(kColumn, ' ');
      usage += std::string(help.substr(at, end - at)) + "\n";
      at = end + 1;
    }
  };
  for (const OptionSpec& spec : kOptions)
    line(std::string(spec.name) + (spec.value ? std::string(" ") + spec.value : ""), spec.help);
  // --help is not in the table, because parse_recorder_args handles it before any lookup.
  line("--help", "this text");
  usage +=
      "Exit code: the program's; 64 for a bad option or setting, 70 when the recorder cannot\n"
      "do its part (a file it cannot write, a video this ffmpeg cannot make), 128 + the signal\n"
      "after SIGINT, SIGTERM or SIGHUP.\n";
  return usage;
}

ParsedCommandLine parse_recorder_args(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  const SettingsResult env = settings_from_environment();
  RecorderOptions o;
  o.settings = env.settings;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // Everything after "--" goes to the program unparsed, even --help.
      o.program_args.assign(args.begin() + long(i) + 1, args.end());
      break;
    }
    if (arg == "--help" || arg == "-h") {
      // --help ends the parse at once, whatever came before it, so no options are returned.
      parsed.help = true;
      return parsed;
    }
    if (!parsed.error.empty()) continue;  // an error waits: a later --help still wins
    const OptionSpec* spec = find_option(arg);
    if (spec == nullptr) {
      parsed.error = "unknown option '" + arg + "'";
      continue;
    }
    std::string value;
    if (spec->value != nullptr) {
      if (i + 1 >= args.size()) {
        // The error is kept and the loop goes on, so a later --help can still win.
        parsed.error = arg + " needs a value";
        continue;
      }
      // The value is taken as it stands, even when it begins with "--".
      value = args[++i];
    }
    spec->apply(o, value, spec->name, parsed.error);
  }
  // The environment's error shows only when the command line itself is fine. The checks across
  // options come last, so exactly one message is reported.
  if (parsed.error.empty()) parsed.error = env.error;
  if (parsed.error.empty()) parsed.error = mismatch(o);
  if (parsed.error.empty()) parsed.options = std::move(o);
  return parsed;
}

}  // namespace host
