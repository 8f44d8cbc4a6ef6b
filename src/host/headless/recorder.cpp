#include "host/headless/recorder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "host/common/errors.h"
#include "host/common/frame_hash.h"
#include "host/common/png_writer.h"
#include "host/common/signals.h"
#include "host/common/text_dump.h"

namespace host {

namespace {

constexpr uint16_t kSpaceKey = 0x3920;

std::string frame_name(uint64_t frame, const char* ext) {
  char name[64];
  std::snprintf(name, sizeof name, "frame-%05" PRIu64 ".%s", frame, ext);
  return name;
}

// Removes what the recorder wrote at path, unless that is no file of its own (a device, a
// pipe).
void remove_regular_file(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
}

void write_file(const std::string& path, const std::string& text) {
  OutputFile file(path);
  file.write(text);
  file.close();
}

}  // namespace

HeadlessHost::HeadlessHost(const RecorderOptions& options, pc::Console& console, AudioSource& audio)
    : options_(options), console_(console), audio_(audio) {
  if (!options.stdout_file.empty()) stdout_file_.emplace(options.stdout_file);
  if (!options.hash_log.empty()) hash_log_.emplace(options.hash_log);
  if (!options.video.empty()) video_ = std::make_unique<VideoEncoder>(options.video, options.wav);
  const std::string& wav_path = video_ ? video_->wav_path() : options.wav;
  if (!wav_path.empty()) wav_ = std::make_unique<WavWriter>(wav_path, audio.rate(), 2);
}

HeadlessHost::~HeadlessHost() = default;

std::string HeadlessHost::path(const std::string& name) const {
  return options_.out_dir + "/" + name;
}

void HeadlessHost::message(const std::string& text) {
  progress_.clear();
  std::fprintf(stderr, "intro_korb_record: %s\n", text.c_str());
}

void HeadlessHost::on_power_on() {
  last_frame_ns_.reset();
  for (const uint64_t n : options_.key_at)
    if (n == 0) console_.push_key(kSpaceKey);
}

void HeadlessHost::on_frame(const pc::FrameInfo& info, const pc::Frame& frame) {
  frames_ = info.number;
  last_frame_ns_ = info.time_ns;
  screen_text_.frame_shown();
  if (hash_log_) {
    char line[96];
    const int n =
        std::snprintf(line, sizeof line, "%" PRIu64 " %02x %d %d %016" PRIx64 "\n", info.number,
                      info.mode, frame.width, frame.height, frame_hash(frame));
    hash_log_->write(line, size_t(n));
  }
  const bool png = (options_.png_frames && options_.png_frames->contains(info.number)) ||
                   (options_.every > 0 && info.number % options_.every == 0);
  if (png) write_png(path(frame_name(info.number, "png")), frame);
  if (options_.text_frames && options_.text_frames->contains(info.number)) {
    if (const auto text = console_.text_screen())
      write_file(path(frame_name(info.number, "txt")), text_dump(*text));
    else
      text_in_graphics_.add(info.number, info.number);
  }
  for (const uint64_t n : options_.key_at)
    if (n == info.number) console_.push_key(kSpaceKey);
}

void HeadlessHost::on_time(int64_t elapsed_ns) {
  elapsed_ns_ = elapsed_ns;
  audio_.advance_to(elapsed_ns, [&](const int16_t* samples, size_t frames, uint64_t) {
    if (wav_) wav_->write(samples, frames * 2);
  });
  if (video_) {
    video_->advance(elapsed_ns, [&]() -> const pc::Frame& {
      // At a retrace's own time the machine has just composed the picture it shows.
      return elapsed_ns == last_frame_ns_ ? console_.last_frame() : console_.picture();
    });
  }
  progress_.update(frames_, elapsed_ns);
}

void HeadlessHost::on_stdout(std::string_view bytes) {
  if (stdout_file_) stdout_file_->write(bytes);
  screen_text_.write(bytes);
}

std::optional<int> HeadlessHost::stop_request() {
  if (const auto sig = signal_exit_code()) return sig;
  if (options_.max_frames > 0 && frames_ >= options_.max_frames) return 0;
  return std::nullopt;
}

bool HeadlessHost::finish(int stop_signals) {
  progress_.clear();
  if (stdout_file_) stdout_file_->close();
  if (hash_log_) hash_log_->close();
  if (wav_) wav_->finish();
  // A run that showed nothing and played nothing (the help, a start-up failure) has no
  // sound to keep, as it has no video.
  if (frames_ == 0 && wav_ && wav_->silent() && !options_.wav.empty()) {
    remove_regular_file(options_.wav);
    message("no WAV written to " + options_.wav +
            ": the program ended before its first frame without a sound");
  }
  if (options_.final_screen) {
    write_png(path("final.png"), console_.picture());
    if (const auto text = console_.text_screen()) write_file(path("final.txt"), text_dump(*text));
  }
  if (!text_in_graphics_.empty())
    message("--text: no text screen of frame " + text_in_graphics_.text() +
            ": a graphics mode was shown");
  const char* const lists[] = {"--frames", "--text"};
  for (const char* option : lists) {
    const auto& set = option == lists[0] ? options_.png_frames : options_.text_frames;
    if (!set) continue;
    const FrameSet missing = set->after(frames_);
    if (!missing.empty())
      message(std::string(option) + ": frame " + missing.text() + " not reached: the run ended " +
              (frames_ > 0 ? "after frame " + std::to_string(frames_) : "before its first frame"));
  }
  const bool complete = !video_ || finish_video(stop_signals);
  OutputFile out = OutputFile::standard_output();
  screen_text_.finish(out);
  return complete;
}

bool HeadlessHost::finish_video(int stop_signals) {
  if (frames_ == 0) {
    video_.reset();
    message("no video written to " + options_.video + ": the program ended before its first frame");
    return true;
  }
  // A whole show ends on its end screen; a stop from outside ends the video where it came.
  if (!signal_exit_code() && options_.hold_s > 0) {
    const int64_t end = elapsed_ns_ + int64_t(options_.hold_s) * 1'000'000'000;
    video_->advance(end, [&]() -> const pc::Frame& { return console_.picture(); });
  }
  progress_.say("encoding the video");
  const bool written = video_->finish(stop_signals);
  progress_.clear();
  video_.reset();
  if (!written)
    message("no video written to " + options_.video + ": stopped by a signal while encoding it");
  return written;
}

}  // namespace host
