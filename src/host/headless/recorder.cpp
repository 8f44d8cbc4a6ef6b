#include "host/headless/recorder.h"

#include <algorithm>
#include <cinttypes>
#include <fstream>

#include "host/common/errors.h"
#include "host/common/frame_hash.h"
#include "host/common/png_writer.h"
#include "host/common/signals.h"
#include "host/headless/text_dump.h"

namespace host {

namespace {

constexpr uint16_t kSpaceKey = 0x3920;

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

HeadlessHost::HeadlessHost(const RecorderOptions& options, pc::Console& console, AudioSource& audio)
    : options_(options), console_(console), audio_(audio) {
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
  if (!wav_path.empty()) wav_ = std::make_unique<WavWriter>(wav_path, audio.rate(), 2);
}

HeadlessHost::~HeadlessHost() = default;

std::string HeadlessHost::path(const std::string& name) const {
  return options_.out_dir + "/" + name;
}

void HeadlessHost::on_power_on() {
  samples_done_ = 0;
  last_frame_ns_.reset();
  for (const uint64_t n : options_.key_at)
    if (n == 0) console_.push_key(kSpaceKey);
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
  if (options_.text_frames && options_.text_frames->contains(info.number)) {
    if (const auto text = console_.text_screen())
      write_file(path(frame_name(info.number, "txt")), text_dump(*text));
  }
  for (const uint64_t n : options_.key_at)
    if (n == info.number) console_.push_key(kSpaceKey);
}

void HeadlessHost::on_time(int64_t elapsed_ns) {
  const auto target = uint64_t((__int128(elapsed_ns) * audio_.rate()) / 1'000'000'000);
  constexpr size_t kChunk = 4096;
  while (samples_done_ < target) {
    const size_t frames = size_t(std::min<uint64_t>(kChunk, target - samples_done_));
    audio_buffer_.resize(frames * 2);
    audio_.render(audio_buffer_.data(), frames);
    if (wav_) wav_->write(audio_buffer_.data(), audio_buffer_.size());
    samples_done_ += frames;
  }
  if (video_) {
    video_->advance(elapsed_ns, [&]() -> const pc::Frame& {
      // At a retrace's own time the machine has just composed the picture it shows.
      return elapsed_ns == last_frame_ns_ ? console_.last_frame() : console_.picture();
    });
    if (elapsed_ns / 1'000'000'000 != progress_shown_s_) {
      progress_shown_s_ = elapsed_ns / 1'000'000'000;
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
  write_png(path("final.png"), console_.picture());
  if (const auto text = console_.text_screen()) write_file(path("final.txt"), text_dump(*text));
}

}  // namespace host
