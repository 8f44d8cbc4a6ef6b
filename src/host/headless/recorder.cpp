#include "host/headless/recorder.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <fstream>

#include "host/common/audio.h"
#include "host/common/frame_hash.h"
#include "host/common/png_writer.h"
#include "host/common/run.h"
#include "host/common/signals.h"
#include "host/common/text_dump.h"
#include "pc/machine/machine.h"
#include "ultrasound/card.h"

namespace host {

namespace {

constexpr uint16_t kSpaceKey = 0x3920;

std::optional<uint64_t> number(const std::string& s) {
  uint64_t v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::string frame_name(uint64_t frame, const char* ext) {
  char name[64];
  std::snprintf(name, sizeof name, "frame-%05" PRIu64 ".%s", frame, ext);
  return name;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) throw HostError("cannot write " + path);
}

}  // namespace

std::string recorder_usage() {
  return "usage: intro_korb_record [options] -- [program arguments]\n"
         "  --silent          run intro_korb_silent's program instead of intro_korb's\n"
         "  --out DIR         folder for the files written (default .)\n"
         "  --frames LIST     PNG of these frames (like 1,5,100-120): DIR/frame-NNNNN.png\n"
         "  --every K         PNG of every K-th frame\n"
         "  --text LIST       text screen of these frames: DIR/frame-NNNNN.txt\n"
         "  --final           the screen at the program's end: DIR/final.png (and .txt)\n"
         "  --stdout FILE     the program's standard output bytes\n"
         "  --hash-log FILE   a line per frame: frame mode width height hash\n"
         "  --wav FILE        the sound card's output, 44100 Hz stereo\n"
         "  --video FILE      picture and sound at 960x720, 60 frames/s (through ffmpeg)\n"
         "  --seed N          start of the virtual clock in ms (random numbers follow it)\n"
         "  --key-at N        a keystroke at the retrace wait of frame N (0: at start)\n"
         "  --max-frames N    end the program after frame N (exit code 0)\n"
         "  --scale N, --fullscreen, --no-fpu   host settings, as KORB_SCALE etc.\n";
}

std::optional<RecorderOptions> parse_recorder_args(const std::vector<std::string>& args,
                                                   std::string& error) {
  RecorderOptions o;
  const SettingsResult env = settings_from_environment();
  if (!env.error.empty()) {
    error = env.error;
    return std::nullopt;
  }
  o.settings = env.settings;
  size_t i = 0;
  auto value = [&](const std::string& opt) -> std::optional<std::string> {
    if (i + 1 >= args.size()) {
      error = opt + " needs a value";
      return std::nullopt;
    }
    return args[++i];
  };
  auto text = [&](const std::string& opt, std::string& out) {
    const auto v = value(opt);
    if (v) out = *v;
    return v.has_value();
  };
  auto frame_set = [&](const std::string& opt, std::optional<FrameSet>& out) {
    const auto v = value(opt);
    if (!v) return false;
    out = FrameSet::parse(*v);
    if (!out) error = "bad frame list for " + opt + ": '" + *v + "'";
    return out.has_value();
  };
  auto count = [&](const std::string& opt, uint64_t& out) {
    const auto v = value(opt);
    if (!v) return false;
    const auto n = number(*v);
    if (!n) error = "bad number for " + opt + ": '" + *v + "'";
    if (n) out = *n;
    return n.has_value();
  };
  auto setting = [&](const std::string& opt, const std::string& name) {
    const auto v = value(opt);
    return v && apply_setting(o.settings, name, *v, error);
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool ok = true;
    if (a == "--") {
      o.program_args.assign(args.begin() + long(i) + 1, args.end());
      return o;
    } else if (a == "--silent") {
      o.silent = true;
    } else if (a == "--final") {
      o.final_screen = true;
    } else if (a == "--fullscreen") {
      o.settings.fullscreen = true;
    } else if (a == "--no-fpu") {
      o.settings.no_fpu = true;
    } else if (a == "--out") {
      ok = text(a, o.out_dir);
    } else if (a == "--stdout") {
      ok = text(a, o.stdout_file);
    } else if (a == "--video") {
      ok = text(a, o.video);
    } else if (a == "--wav") {
      ok = text(a, o.wav);
    } else if (a == "--hash-log") {
      ok = text(a, o.hash_log);
    } else if (a == "--frames") {
      ok = frame_set(a, o.png_frames);
    } else if (a == "--text") {
      ok = frame_set(a, o.text_frames);
    } else if (a == "--every") {
      ok = count(a, o.every) && o.every > 0;
      if (ok == false && error.empty()) error = "--every needs a number above 0";
    } else if (a == "--max-frames") {
      ok = count(a, o.max_frames);
    } else if (a == "--key-at") {
      uint64_t n = 0;
      ok = count(a, n);
      if (ok) o.key_at.push_back(n);
    } else if (a == "--seed") {
      ok = setting(a, "SEED");
    } else if (a == "--scale") {
      ok = setting(a, "SCALE");
    } else {
      error = "unknown option '" + a + "'";
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  return o;  // no "--": the program gets no arguments
}

HeadlessHost::HeadlessHost(const RecorderOptions& options) : options_(options) {
  if (!options.stdout_file.empty()) {
    stdout_file_.reset(std::fopen(options.stdout_file.c_str(), "wb"));
    if (!stdout_file_) throw HostError("cannot write " + options.stdout_file);
  }
  if (!options.hash_log.empty()) {
    hash_log_.reset(std::fopen(options.hash_log.c_str(), "w"));
    if (!hash_log_) throw HostError("cannot write " + options.hash_log);
  }
  if (!options.video.empty()) video_ = std::make_unique<VideoEncoder>(options.video, options.wav);
  const std::string& wav_path = video_ ? video_->wav_path() : options.wav;
  if (!wav_path.empty()) wav_ = std::make_unique<WavWriter>(wav_path, kAudioRate, 2);
}

HeadlessHost::~HeadlessHost() = default;

std::string HeadlessHost::path(const std::string& name) const {
  return options_.out_dir + "/" + name;
}

void HeadlessHost::on_power_on() {
  start_ns_ = pc::machine().clock.now();
  samples_done_ = 0;
  last_frame_ns_.reset();
  for (const uint64_t n : options_.key_at)
    if (n == 0) pc::machine().push_key(kSpaceKey);
}

void HeadlessHost::on_frame(const pc::FrameInfo& info, const pc::Frame& frame) {
  frames_ = info.number;
  last_frame_ns_ = info.time_ns;
  if (hash_log_)
    std::fprintf(hash_log_.get(), "%" PRIu64 " %02x %d %d %016" PRIx64 "\n", info.number, info.mode,
                 frame.width, frame.height, frame_hash(frame));
  const bool png = (options_.png_frames && options_.png_frames->contains(info.number)) ||
                   (options_.every > 0 && info.number % options_.every == 0);
  if (png) write_png(path(frame_name(info.number, "png")), frame);
  if (options_.text_frames && options_.text_frames->contains(info.number) && info.mode == 0x03)
    write_file(path(frame_name(info.number, "txt")), text_dump(pc::machine().vga));
  for (const uint64_t n : options_.key_at)
    if (n == info.number) pc::machine().push_key(kSpaceKey);
}

void HeadlessHost::on_time(int64_t now_ns) {
  const auto target = uint64_t((__int128(now_ns - start_ns_) * kAudioRate) / 1'000'000'000);
  constexpr size_t kChunk = 4096;
  while (samples_done_ < target) {
    const size_t frames = size_t(std::min<uint64_t>(kChunk, target - samples_done_));
    audio_buffer_.resize(frames * 2);
    ultrasound::card().render(audio_buffer_.data(), frames);
    if (wav_) wav_->write(audio_buffer_.data(), audio_buffer_.size());
    samples_done_ += frames;
  }
  if (video_) {
    const int64_t t = now_ns - start_ns_;
    video_->advance(t, [&]() -> const pc::Frame& {
      // At a retrace's own time the machine has just composed the picture it shows.
      auto& machine = pc::machine();
      return now_ns == last_frame_ns_ ? machine.last_frame() : machine.compose_now();
    });
    if (t / 1'000'000'000 != progress_shown_s_) {
      progress_shown_s_ = t / 1'000'000'000;
      std::fprintf(stderr, "\rintro_korb_record: rendering video, %lld s",
                   static_cast<long long>(progress_shown_s_));
    }
  }
}

void HeadlessHost::on_stdout(std::string_view bytes) {
  std::FILE* out = stdout_file_ ? stdout_file_.get() : stdout;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
}

std::optional<int> HeadlessHost::stop_request() {
  if (const auto sig = signal_exit_code()) return sig;
  if (options_.max_frames > 0 && frames_ >= options_.max_frames) return 0;
  return std::nullopt;
}

void HeadlessHost::finish() {
  if (stdout_file_ && std::fflush(stdout_file_.get()) != 0)
    throw HostError("cannot write " + options_.stdout_file);
  std::fflush(stdout);
  if (hash_log_ && std::fflush(hash_log_.get()) != 0)
    throw HostError("cannot write " + options_.hash_log);
  if (wav_) wav_->finish();
  if (video_) {
    std::fprintf(stderr, "\rintro_korb_record: muxing the video%20s\n", "");
    video_->finish();
  }
  if (!options_.final_screen) return;
  auto& machine = pc::machine();
  machine.vga.latch_display_start();
  write_png(path("final.png"), machine.compose_now());
  if (machine.vga.text_mode()) write_file(path("final.txt"), text_dump(machine.vga));
}

}  // namespace host
