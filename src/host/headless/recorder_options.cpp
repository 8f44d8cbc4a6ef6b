#include "host/headless/recorder_options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/common/moment.h"
#include "host/common/numbers.h"
#include "host/headless/video_encoder.h"

namespace host {

namespace {

// Applies an option's value (empty for a flag); false with an error text when it is bad.
using Apply = bool (*)(RecorderOptions& o, const std::string& value, std::string& error);

struct OptionSpec {
  const char* name;
  const char* value;  // the value's name in the usage; nullptr for a flag
  const char* help;
  Apply apply;
};

bool count(const std::string& value, uint64_t& out, std::string& error, const char* option) {
  const auto n = parse_number<uint64_t>(value);
  if (!n) error = std::string("bad number for ") + option + ": '" + value + "'";
  if (n) out = *n;
  return n.has_value();
}

// A count that 0 would make meaningless (a frame limit, a period).
bool count_from_1(const std::string& value, uint64_t& out, std::string& error, const char* option) {
  if (!count(value, out, error, option)) return false;
  if (out == 0) error = std::string("bad value for ") + option + ": '0' (a number above 0)";
  return out > 0;
}

bool frames(const std::string& value, std::optional<FrameSet>& out, std::string& error,
            const char* option) {
  out = FrameSet::parse(value);
  if (!out)
    error = std::string("bad frame list for ") + option + ": '" + value +
            "' (frame numbers from 1, like 1,5,100-120)";
  return out.has_value();
}

// Channel numbers 1 to 4 of the module, like 1,3: each one sets its flag.
bool channels(const std::string& value, std::array<bool, 4>& out, std::string& error,
              const char* option) {
  for (size_t at = 0; at <= value.size();) {
    const size_t end = std::min(value.find(',', at), value.size());
    const auto n = parse_number<uint64_t>(value.substr(at, end - at));
    if (!n || *n < 1 || *n > 4) {
      error = std::string("bad channel list for ") + option + ": '" + value +
              "' (channels 1 to 4, like 1,3)";
      return false;
    }
    out[size_t(*n - 1)] = true;
    at = end + 1;
  }
  return true;
}

// Every option with its value's name, its help (lines after the first are indented under
// it) and what it sets; the usage and the parser both read this one table.
const std::array kOptions = {
    OptionSpec{
        "--silent", nullptr, "run intro_korb_silent's program instead of intro_korb's",
        [](RecorderOptions& o, const std::string&, std::string&) { return o.silent = true; }},
    OptionSpec{"--out", "DIR",
               "folder of the frames, text screens and final screen (default .); the\n"
               "other outputs are named as given, from the current folder",
               [](RecorderOptions& o, const std::string& v, std::string&) {
                 o.out_dir = v;
                 return true;
               }},
    OptionSpec{"--frames", "LIST", "PNG of these frames (like 1,5,100-120): DIR/frame-NNNNN.png",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 return frames(v, o.png_frames, e, "--frames");
               }},
    OptionSpec{"--every", "K", "PNG of every K-th frame: DIR/frame-NNNNN.png",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 return count_from_1(v, o.every, e, "--every");
               }},
    OptionSpec{"--text", "LIST",
               "text screen of these frames: DIR/frame-NNNNN.txt (frames in a text\n"
               "mode only)",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 return frames(v, o.text_frames, e, "--text");
               }},
    OptionSpec{
        "--final", nullptr, "the screen at the program's end: DIR/final.png (and .txt)",
        [](RecorderOptions& o, const std::string&, std::string&) { return o.final_screen = true; }},
    OptionSpec{"--stdout", "FILE", "every byte the program writes to its standard output",
               [](RecorderOptions& o, const std::string& v, std::string&) {
                 o.stdout_file = v;
                 return true;
               }},
    OptionSpec{"--hash-log", "FILE", "a line per frame: frame mode width height hash",
               [](RecorderOptions& o, const std::string& v, std::string&) {
                 o.hash_log = v;
                 return true;
               }},
    OptionSpec{"--wav", "FILE", "the sound card's output, 44100 Hz stereo",
               [](RecorderOptions& o, const std::string& v, std::string&) {
                 o.wav = v;
                 return true;
               }},
    OptionSpec{"--video", "FILE",
               "picture and sound at 960x720, 60 frames/s, H.264 and AAC through\n"
               "ffmpeg; FILE ends in .mp4, .mkv, .mov or .m4v",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 o.video = v;
                 if (!VideoEncoder::known_container(v))
                   e = "--video " + v + ": the name must end in " + VideoEncoder::containers();
                 return e.empty();
               }},
    OptionSpec{"--hold", "SECONDS",
               "the video keeps the final screen this long after the program's end\n"
               "(default 3; not after a stop signal)",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 if (!count(v, o.hold_s, e, "--hold")) return false;
                 if (o.hold_s > kMaxHoldS)
                   e = "--hold takes at most " + std::to_string(kMaxHoldS) + " s";
                 return o.hold_s <= kMaxHoldS;
               }},
    OptionSpec{"--seed", "MS",
               "start of the virtual clock, a time of day in ms (0 to 86399999);\n"
               "random numbers follow it (default: the time of day now)",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 o.settings.seed = parse_seed(v);
                 if (!o.settings.seed)
                   e = "bad value for --seed: '" + v + "' (" + seed_range_text() + ")";
                 return o.settings.seed.has_value();
               }},
    OptionSpec{"--key-at", "N", "a keystroke at the retrace wait of frame N (0: at start)",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 uint64_t n = 0;
                 if (!count(v, n, e, "--key-at")) return false;
                 o.key_at.push_back(n);
                 return true;
               }},
    OptionSpec{"--from", "T",
               "begin the outputs at T, seconds since power-on (12.5) or a frame\n"
               "(f1234): the run goes there first as fast as it can, composing and\n"
               "writing nothing, so the outputs hold what the whole run has from T on",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 const auto from = parse_moment(v);
                 if (!from) e = "bad value for --from: '" + v + "' (seconds, or f and a frame)";
                 if (from) o.from = *from;
                 return from.has_value();
               }},
    OptionSpec{"--mute", "LIST",
               "leave these channels of the music (1 to 4, like 1,3) out of the sound;\n"
               "the program, its frames and the card's state stay as they are",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 return channels(v, o.listening.muted, e, "--mute");
               }},
    OptionSpec{"--solo", "LIST", "only these channels of the music in the sound (like 2)",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 return channels(v, o.listening.solo, e, "--solo");
               }},
    OptionSpec{"--max-frames", "N", "end the program after frame N (exit code 0)",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 return count_from_1(v, o.max_frames, e, "--max-frames");
               }},
    OptionSpec{"--no-fpu", nullptr, "a machine without a numeric coprocessor (as KORB_NO_FPU=1)",
               [](RecorderOptions& o, const std::string&, std::string&) {
                 return o.settings.no_fpu = true;
               }},
};

const OptionSpec* find_option(const std::string& name) {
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
  auto line = [&usage](const std::string& left, std::string_view help) {
    constexpr size_t kColumn = 21;  // where the help starts
    usage += "  " + left +
             std::string(std::max<size_t>(kColumn - 2, left.size() + 1) - left.size(), ' ');
    for (size_t at = 0; at < help.size();) {
      const size_t end = std::min(help.find('\n', at), help.size());
      if (at > 0) usage += std::string(kColumn, ' ');
      usage += std::string(help.substr(at, end - at)) + "\n";
      at = end + 1;
    }
  };
  for (const OptionSpec& spec : kOptions)
    line(std::string(spec.name) + (spec.value ? std::string(" ") + spec.value : ""), spec.help);
  line("--help", "this text");
  usage +=
      "Exit code: the program's; 64 for a bad option or setting, 70 when the recorder cannot\n"
      "do its part (a file it cannot write), 128 + the signal after SIGINT, SIGTERM or SIGHUP.\n";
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
      o.program_args.assign(args.begin() + long(i) + 1, args.end());
      break;
    }
    if (arg == "--help" || arg == "-h") {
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
        parsed.error = arg + " needs a value";
        continue;
      }
      value = args[++i];
    }
    spec->apply(o, value, parsed.error);
  }
  if (parsed.error.empty()) parsed.error = env.error;
  if (parsed.error.empty()) parsed.options = std::move(o);
  return parsed;
}

}  // namespace host
