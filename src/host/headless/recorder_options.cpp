#include "host/headless/recorder_options.h"

#include <array>
#include <cstdio>

#include "host/common/numbers.h"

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

bool frames(const std::string& value, std::optional<FrameSet>& out, std::string& error,
            const char* option) {
  out = FrameSet::parse(value);
  if (!out) error = std::string("bad frame list for ") + option + ": '" + value + "'";
  return out.has_value();
}

const std::array kOptions = {
    OptionSpec{
        "--silent", nullptr, "run intro_korb_silent's program instead of intro_korb's",
        [](RecorderOptions& o, const std::string&, std::string&) { return o.silent = true; }},
    OptionSpec{"--out", "DIR", "folder for the files written (default .)",
               [](RecorderOptions& o, const std::string& v, std::string&) {
                 o.out_dir = v;
                 return true;
               }},
    OptionSpec{"--frames", "LIST", "PNG of these frames (like 1,5,100-120): DIR/frame-NNNNN.png",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 return frames(v, o.png_frames, e, "--frames");
               }},
    OptionSpec{"--every", "K", "PNG of every K-th frame",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 if (!count(v, o.every, e, "--every")) return false;
                 if (o.every == 0) e = "--every needs a number above 0";
                 return o.every > 0;
               }},
    OptionSpec{"--text", "LIST", "text screen of these frames: DIR/frame-NNNNN.txt",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 return frames(v, o.text_frames, e, "--text");
               }},
    OptionSpec{
        "--final", nullptr, "the screen at the program's end: DIR/final.png (and .txt)",
        [](RecorderOptions& o, const std::string&, std::string&) { return o.final_screen = true; }},
    OptionSpec{"--stdout", "FILE", "the program's standard output bytes",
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
    OptionSpec{"--video", "FILE", "picture and sound at 960x720, 60 frames/s (through ffmpeg)",
               [](RecorderOptions& o, const std::string& v, std::string&) {
                 o.video = v;
                 return true;
               }},
    OptionSpec{"--seed", "N", "start of the virtual clock in ms (random numbers follow it)",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 return apply_setting(o.settings, "SEED", v, e);
               }},
    OptionSpec{"--key-at", "N", "a keystroke at the retrace wait of frame N (0: at start)",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 uint64_t n = 0;
                 if (!count(v, n, e, "--key-at")) return false;
                 o.key_at.push_back(n);
                 return true;
               }},
    OptionSpec{"--max-frames", "N", "end the program after frame N (exit code 0)",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 return count(v, o.max_frames, e, "--max-frames");
               }},
    OptionSpec{"--no-fpu", nullptr, "a machine without a numeric coprocessor (as KORB_NO_FPU=1)",
               [](RecorderOptions& o, const std::string&, std::string&) {
                 return o.settings.no_fpu = true;
               }},
    OptionSpec{"--scale", "N", "as KORB_SCALE (accepted for the window's settings)",
               [](RecorderOptions& o, const std::string& v, std::string& e) {
                 return apply_setting(o.settings, "SCALE", v, e);
               }},
    OptionSpec{"--fullscreen", nullptr, "as KORB_FULLSCREEN=1 (accepted for the window's settings)",
               [](RecorderOptions& o, const std::string&, std::string&) {
                 return o.settings.fullscreen = true;
               }},
};

const OptionSpec* find_option(const std::string& name) {
  for (const OptionSpec& spec : kOptions)
    if (name == spec.name) return &spec;
  return nullptr;
}

}  // namespace

std::string recorder_usage() {
  std::string usage = "usage: intro_korb_record [options] -- [program arguments]\n";
  for (const OptionSpec& spec : kOptions) {
    std::string left = std::string(spec.name) + (spec.value ? std::string(" ") + spec.value : "");
    char line[160];
    std::snprintf(line, sizeof line, "  %-18s %s\n", left.c_str(), spec.help);
    usage += line;
  }
  usage += "  --help             this text\n";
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
