/*
 * Is the host the console calls back while a program runs. Each frame (on_frame) and each refresh
 * (on_refresh) goes through show, which keeps the clip's start and end and feeds the video.
 * on_frame also writes the PNG, JSON and text files and the hash-log line for that frame. on_time
 * drives the progress line, on_sound the WAV and on_stdout the standard-output copy. stop_request
 * ends the run on a signal, on --max-frames or at --to. finish must be called once after the run:
 * it closes the outputs, reports what was asked for but not written, and then finish_video holds
 * and encodes the video.
 */
#include "host/headless/recorder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "host/common/errors.h"
#include "host/common/frame_hash.h"
#include "host/common/panel.h"
#include "host/common/png_writer.h"
#include "host/common/signals.h"
#include "host/common/text_dump.h"
#include "host/common/view_json.h"
#include "host/headless/messages.h"

namespace host {

namespace {

// The card's output rate since power-on; the WAV's header takes the rate of its sound.
constexpr uint32_t kCardRate = 44100;

// Pads the frame number to five digits, so frame 42 as png gives "frame-00042.png". Larger numbers
// take more digits, and the 64-byte buffer holds any uint64_t.
std::string frame_name(uint64_t frame, const char* ext) {
  char name[64];
  std::snprintf(name, sizeof name, "frame-%05" PRIu64 ".%s", frame, ext);
  return name;
}

// Removes what the recorder wrote at path, unless that is no file of its own (a device, a
// pipe).
void remove_regular_file(const std::string& path) {
  // stat follows links. Only a regular file is removed, so an output given as /dev/null or a FIFO
  // stays.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
}

// One pass of the show without keys, 4425 frames: the end a recording of it expects when no
// other is asked for.
constexpr int64_t kShowNs = 68'656'000'000;

void write_file(const std::string& path, const std::string& text) {
  OutputFile file(path);
  file.write(text);
  file.close();
}

// Where the run is expected to end, for the progress's estimate.
Progress::End expected_end(const RecorderOptions& o) {
  // --to given as a frame sets an end frame, and given in seconds (frame 0) sets an end time.
  // --max-frames can only bring the frame end earlier: with --to f5000 and --max-frames 3000 it is
  // 3000. Only with no end asked for, and no program arguments or just -nogus, does one pass of
  // the show (kShowNs) become the end.
  Progress::End end;
  if (o.to && o.to->frame == 0) end.time_ns = o.to->time_ns;
  if (o.to && o.to->frame > 0) end.frame = o.to->frame;
  if (o.max_frames > 0) end.frame = std::min(end.frame.value_or(o.max_frames), o.max_frames);
  const bool show_once =
      o.program_args.empty() || (o.program_args.size() == 1 && o.program_args[0] == "-nogus");
  if (!end.time_ns && !end.frame && show_once) end.time_ns = kShowNs;
  return end;
}

std::unique_ptr<VideoEncoder> video_encoder(const RecorderOptions& o) {
  // Without --video there is no encoder, and the later `video_ ?` tests fall through to the plain
  // --wav path.
  if (o.video.empty()) return nullptr;
  VideoSettings settings;
  settings.path = o.video;
  settings.wav_path = o.wav;
  // The option parser's mismatch check has already turned down a name with no format, so format is
  // never null here.
  settings.format = video_format(o.video, o.lossless);
  settings.size = o.video_size;
  // A format with its own size (a GIF) keeps the mode's size unless --video-size was given. Every
  // other format defaults to kDefaultSize.
  if (!settings.size && !settings.format->own_size) settings.size = VideoEncoder::kDefaultSize;
  settings.every_retrace = o.every_retrace;
  // With --from, the encoder is told that its time 0 is the clip's first picture, not power-on.
  settings.clip = !o.from.from_power_on();
  settings.panel = o.panel;
  return std::make_unique<VideoEncoder>(settings);
}

}  // namespace

HeadlessHost::HeadlessHost(const RecorderOptions& options, pc::Console& console,
                           Inspector* inspector)
    : options_(options),
      console_(console),
      inspector_(options.panel || options.view_frames ? inspector : nullptr),
      frame_scaler_(options.frame_size, PictureScaler::Unsized::own_size),
      progress_(expected_end(options)) {
  // The video first: what ffmpeg lacks is said before any file is written.
  video_ = video_encoder(options);
  if (!options.stdout_file.empty()) stdout_file_.emplace(options.stdout_file);
  if (!options.hash_log.empty()) hash_log_.emplace(options.hash_log);
  // With a video, the WAV path is the encoder's, which can be a file of its own even when --wav
  // was not given.
  const std::string& wav_path = video_ ? video_->wav_path() : options.wav;
  if (!wav_path.empty()) wav_ = std::make_unique<WavWriter>(wav_path, kCardRate, 2);
  // The panel's scopes show the voices' own sound, kept only while someone looks.
  if (inspector_) inspector_->watch(true);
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
  // frames_ holds the last frame number, not a count of frames seen. It stays 0 until the first
  // frame.
  frames_ = info.number;
  screen_text_.frame_shown();
  if (hash_log_) {
    char line[96];
    // Each line holds the frame number, the mode as two hex digits, the width, the height and the
    // 64-bit frame hash in 16 hex digits. The 96-byte buffer holds the widest such line.
    const int n =
        std::snprintf(line, sizeof line, "%" PRIu64 " %02x %d %d %016" PRIx64 "\n", info.number,
                      info.mode, frame.width, frame.height, frame_hash(frame));
    hash_log_->write(line, size_t(n));
  }
  // --frames and --every add up. For example, --every 50 with --frames 7 writes frames 7, 50, 100
  // and so on.
  const bool png = (options_.png_frames && options_.png_frames->contains(info.number)) ||
                   (options_.every > 0 && info.number % options_.every == 0);
  if (png) write_png(path(frame_name(info.number, "png")), frame_scaler_.scale(frame));
  if (options_.view_frames && options_.view_frames->contains(info.number))
    write_file(path(frame_name(info.number, "json")), view_json(inspector_->view()));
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
  // With --from, the first picture to arrive is time 0 of the outputs. Refreshes count too, so the
  // clip starts at the first retrace.
  if (!shown_ && !options_.from.from_power_on()) clip_start_ns_ = info.time_ns;
  shown_ = true;
  last_picture_ns_ = info.time_ns;
  last_period_ns_ = console_.refresh_period_ns();
  // Once --to is reached, stop_request returns 0 on its next call.
  if (options_.to && options_.to->reached(info.number, info.time_ns)) clip_ended_ = true;
  if (video_) video_->show(info.time_ns, frame, last_period_ns_, panel());
}

const pc::Frame* HeadlessHost::panel() {
  if (!inspector_ || !options_.panel) return nullptr;
  // Draws into panel_ each time and returns a pointer to it, so the pointer stays valid for the
  // host's life.
  draw_panel(inspector_->view(), "", panel_);
  return &panel_;
}

void HeadlessHost::on_time(int64_t elapsed_ns) {
  elapsed_ns_ = elapsed_ns;
  // The progress line gets the last frame number and the clip's start, which is 0 when running
  // from power-on.
  progress_.update(frames_, elapsed_ns, clip_start_ns_);
}

void HeadlessHost::on_sound(const pc::Sound& sound) {
  if (!wav_) return;
  // The rate is set again for each chunk, because the card's rate can change. frames * 2 is the
  // count of interleaved stereo samples.
  wav_->set_rate(sound.rate);
  wav_->write(sound.samples, sound.frames * 2);
}

void HeadlessHost::on_stdout(std::string_view bytes) {
  if (stdout_file_) stdout_file_->write(bytes);
  screen_text_.write(bytes);
}

std::optional<int> HeadlessHost::stop_request() {
  // A signal wins and gives its own exit code. Otherwise the frame limit and then --to end the run
  // with 0.
  if (const auto sig = signal_exit_code()) return sig;
  if (options_.max_frames > 0 && frames_ >= options_.max_frames) return 0;
  if (clip_ended_) return 0;
  return std::nullopt;
}

bool HeadlessHost::finish(int stop_signals) {
  // The progress line is cleared first, so the messages below begin on an empty line.
  progress_.clear();
  if (stdout_file_) stdout_file_->close();
  if (hash_log_) hash_log_->close();
  // The WAV is finished before the video, which reads it.
  if (wav_) wav_->finish();
  // --from was given, frames ran, but no picture reached the host, so the clip never began.
  if (!shown_ && !options_.from.from_power_on() && console_.frames() > 0) {
    nothing_of_the_clip();
  } else if (frames_ == 0 && wav_ && wav_->silent() && !options_.wav.empty()) {
    // A run that showed nothing and played nothing (the help, a start-up failure) has no
    // sound to keep, as it has no video.
    remove_regular_file(options_.wav);
    message("no WAV written to " + options_.wav +
            ": the program ended before its first frame without a sound");
  }
  if (options_.final_screen) {
    write_png(path("final.png"), frame_scaler_.scale(console_.picture()));
    if (const auto text = console_.text_screen()) write_file(path("final.txt"), text_dump(*text));
  }
  if (!text_in_graphics_.empty())
    message("--text: no text screen of frame " + text_in_graphics_.text() +
            ": a graphics mode was shown");
  const std::pair<const char*, const std::optional<FrameSet>*> lists[] = {
      {"--frames", &options_.png_frames},
      {"--text", &options_.text_frames},
      {"--view", &options_.view_frames}};
  for (const auto& [option, frames] : lists) {
    const auto& set = *frames;
    if (!set) continue;
    // Frames past the last one the console reached are reported per option. For example, --frames
    // 10,9000 with a run ending at frame 5000 names 9000.
    const uint64_t last = console_.frames();
    const FrameSet missing = set->after(last);
    if (!missing.empty())
      message(std::string(option) + ": frame " + missing.text() + " not reached: the run ended " +
              (last > 0 ? "after frame " + std::to_string(last) : "before its first frame"));
  }
  // The video comes after the reports, so they appear before the encoding's wait.
  const bool complete = !video_ || finish_video(stop_signals);
  // A run brought past its frames to a clip's start showed them, if not to the recorder.
  if (console_.frames() > 0) screen_text_.frame_shown();
  OutputFile out = OutputFile::standard_output();
  // Writes the program's text to standard output.
  screen_text_.finish(out);
  return complete;
}

bool HeadlessHost::finish_video(int stop_signals) {
  if (!shown_) {
    // When this is a clip that was never reached, nothing_of_the_clip has already said so, so the
    // video adds no message of its own.
    const bool clip = !options_.from.from_power_on() && console_.frames() > 0;
    video_.reset();
    if (!clip)
      message("no video written to " + options_.video +
              ": the program ended before its first frame");
    return true;
  }
  // The last picture stays on the monitor for its refresh. A whole show ends on its end
  // screen, held; a stop from outside or the clip's end ends the video there.
  int64_t end = last_picture_ns_ + std::llround(last_period_ns_);
  // Only a program that ended by itself gets the held screen. For example, an end at 68.7 s with
  // --hold 3 makes the video end at 71.7 s.
  if (!signal_exit_code() && !clip_ended_ && options_.hold_s > 0) {
    end = elapsed_ns_ + int64_t(options_.hold_s) * 1'000'000'000;
    video_->hold(console_.picture(), elapsed_ns_, end, console_.refresh_period_ns(), panel());
  }
  progress_.say("encoding the video");
  // stop_signals lets the encoder tell apart signals that arrive during the encoding.
  const bool written = video_->finish(end, stop_signals);
  progress_.clear();
  if (written) message("wrote " + video_->summary());
  video_.reset();
  if (!written)
    message("no video written to " + options_.video + ": stopped by a signal while encoding it");
  return written;
}

void HeadlessHost::nothing_of_the_clip() {
  std::string removed;
  for (const std::string* file : {&options_.video, &options_.wav, &options_.hash_log}) {
    if (file->empty()) continue;
    // The video's own file is not removed here, only the WAV and the hash log. Every named file is
    // still listed as written to nothing.
    if (file != &options_.video) remove_regular_file(*file);
    removed += (removed.empty() ? "" : ", ") + *file;
  }
  char end[96];
  // For example: "the run ended at 12.340 s, after frame 860".
  std::snprintf(end, sizeof end, "the run ended at %.3f s, after frame %" PRIu64,
                double(console_.elapsed_ns()) / 1e9, console_.frames());
  message("--from " + options_.from_text + ": " + end + ", before the clip's start" +
          (removed.empty() ? "" : ": nothing written to " + removed));
}

}  // namespace host
