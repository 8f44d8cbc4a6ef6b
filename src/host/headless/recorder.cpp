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
#include "host/headless/messages.h"

namespace host {

namespace {

// The card's output rate since power-on; the WAV's header takes the rate of its sound.
constexpr uint32_t kCardRate = 44100;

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

HeadlessHost::HeadlessHost(const RecorderOptions& options, pc::Console& console)
    : options_(options), console_(console) {
  if (!options.stdout_file.empty()) stdout_file_.emplace(options.stdout_file);
  if (!options.hash_log.empty()) hash_log_.emplace(options.hash_log);
  if (!options.video.empty()) video_ = std::make_unique<VideoEncoder>(options.video, options.wav);
  const std::string& wav_path = video_ ? video_->wav_path() : options.wav;
  if (!wav_path.empty()) wav_ = std::make_unique<WavWriter>(wav_path, kCardRate, 2);
}

HeadlessHost::~HeadlessHost() = default;

std::string HeadlessHost::path(const std::string& name) const {
  return options_.out_dir + "/" + name;
}

void HeadlessHost::message(const std::string& text) {
  progress_.clear();
  recorder_says(text);
}

void HeadlessHost::on_frame(const pc::FrameInfo& info, const pc::Frame& frame) {
  frames_ = info.number;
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
  show(info, frame);
}

void HeadlessHost::on_refresh(const pc::FrameInfo& info, const pc::Frame& frame) {
  show(info, frame);
}

void HeadlessHost::show(const pc::FrameInfo& info, const pc::Frame& frame) {
  if (!video_) return;
  // A part of a run begins with the first video frame at its first picture.
  if (!video_started_ && !options_.from.from_power_on()) video_->start_at(info.time_ns);
  video_started_ = true;
  // Each video frame shows the first picture of the monitor at or after its time.
  video_->advance(info.time_ns, frame);
}

void HeadlessHost::on_time(int64_t elapsed_ns) {
  elapsed_ns_ = elapsed_ns;
  progress_.update(frames_, elapsed_ns);
}

void HeadlessHost::on_sound(const pc::Sound& sound) {
  if (!wav_) return;
  wav_->set_rate(sound.rate);
  wav_->write(sound.samples, sound.frames * 2);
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
    video_->advance(end, console_.picture());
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
