/*
 * Encodes the run's pictures through two ffmpeg runs. The first ffmpeg starts at the first frame
 * to be written and takes raw frames on its standard input into a picture-only file. Each shown
 * picture is held until the timeline says how many frames it fills, then scaled, joined with the
 * panel and written that many times. At finish a second ffmpeg copies that picture, adds the WAV's
 * sound and, with every retrace, rewrites each frame's timestamps from the timeline's stretches.
 * The result goes to a partial file that is renamed to the video's path, and the destructor
 * removes every temporary file.
 */
#include "host/headless/video_encoder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "host/common/errors.h"
#include "host/common/output_file.h"
#include "host/common/panel.h"
#include "host/headless/messages.h"
#include "host/headless/yuv.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// Converts the stretches' ns to units of the file's time base TB, and is the track timescale for
// formats that count ns.
constexpr int64_t kNsPerS = 1'000'000'000;
// With every retrace, the picture is encoded at this rate before each frame gets its time:
// the most common refresh of the VGA, close to the rates the encoders plan for.
constexpr const char* kRetraceRate = "70086/1000";
// Must be kRetraceRate as a decimal: the setts expression multiplies a frame's seconds by it to
// get the frame's index back, so a frame at 2 s gives round(140.172) = 140.
constexpr const char* kRetraceRateValue = "70.086";

// Absolute paths, so that no file name can be taken for an option of ffmpeg.
std::string absolute(const std::string& path) {
  // fail matches these exact strings in ffmpeg's messages, and the temporary names are built by
  // appending to this one.
  return fs::absolute(path).lexically_normal().string();
}

// An ffmpeg command line that reports errors only, never reads the terminal and overwrites
// its output.
std::vector<std::string> ffmpeg(std::initializer_list<std::string> args) {
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  argv.insert(argv.end(), args);
  return argv;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& args) {
  to.insert(to.end(), args.begin(), args.end());
}

// errno of why a file cannot be created at path, or 0 when it can.
int cannot_create(const std::string& path) {
  // Only the folder's existence and its write and search rights are checked; the path is absolute,
  // so its parent is never empty.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  const std::string folder = fs::path(path).parent_path().string();
  if (stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  // An empty pattern would match at the same place forever; the search resumes after the inserted
  // text, so a replacement containing the pattern is not replaced again.
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The covering span, rows in between included: {2,5} joined with {8,10} gives {2,10}; an empty
// span changes nothing.
RowSpan joined(RowSpan a, RowSpan b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.first, b.first), std::max(a.end, b.end)};
}

std::string number(double value) {
  char text[40];
  // 17 significant digits print a double so that it reads back as the same value, so a stretch's
  // period is not rounded in the expression.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// An expression of ffmpeg's setts filter that gives each frame of the picture file, found by
// its timestamp `ts` (PTS or DTS) at the rate it was encoded at, the time of its stretch, in
// the file's time base TB; of each stretch its `what` (the frame's time or its length, in
// ns). The stretches are searched by halves, so that hours of a run stay a short expression.
// Commas are escaped for the filter's option string.
std::string retrace_expression(const std::vector<VideoTimeline::Stretch>& stretches,
                               const std::string& ts, bool length) {
  // Each split tests the frame index kept in ld(0) against the middle stretch's first frame; a
  // leaf gives time_ns + (index - first_frame) * period_ns. With stretches from frames 0 and 100,
  // frame 150 takes the second: its time_ns plus 50 periods.
  const auto search = [&](auto& self, size_t first, size_t end) -> std::string {
    std::string text;
    if (end - first == 1) {
      const VideoTimeline::Stretch& s = stretches[first];
      if (length) return number(s.period_ns);
      text += "(";
      text += std::to_string(s.time_ns);
      text += "+(ld(0)-";
      text += std::to_string(s.first_frame);
      text += ")*";
      text += number(s.period_ns);
      text += ")";
      return text;
    }
    const size_t middle = first + (end - first) / 2;
    text += "if(lt(ld(0)\\,";
    text += std::to_string(stretches[middle].first_frame);
    text += ")\\,";
    text += self(self, first, middle);
    text += "\\,";
    text += self(self, middle, end);
    text += ")";
    return text;
  };
  // st(0,...) stores the frame index and *0 drops that value from the sum; the ns that follow are
  // divided by TB*1e9 and rounded, giving ticks of the file's time base.
  std::string text = "round((st(0\\,round((";
  text += ts;
  text += "-STARTPTS)*TB*";
  text += kRetraceRateValue;
  text += "))*0+";
  text += search(search, 0, stretches.size());
  text += ")/(TB*";
  text += std::to_string(kNsPerS);
  text += "))";
  return text;
}

std::string megabytes(const std::string& path) {
  std::error_code ec;
  const auto bytes = fs::file_size(path, ec);
  char text[32];
  // A size that cannot be read shows as 0.0 MB.
  std::snprintf(text, sizeof text, "%.1f MB", ec ? 0.0 : double(bytes) / 1e6);
  return text;
}

}  // namespace

// The user's extension is kept on the partial file; the sound goes to a temporary WAV only when
// the format has sound and the caller named none; a rate of 0 tells the timeline to give every
// retrace its own time.
VideoEncoder::VideoEncoder(const VideoSettings& settings)
    : settings_(settings),
      format_(*settings.format),
      path_(absolute(settings.path)),
      picture_path_(path_ + ".picture." +
                    (std::string(format_.picture_muxer) == "mp4" ? "mp4" : "mov")),
      partial_path_(path_ + ".partial" + fs::path(settings.path).extension().string()),
      wav_path_(format_.sound && settings.wav_path.empty() ? settings.path + ".sound.wav"
                                                           : settings.wav_path),
      temporary_wav_(format_.sound && settings.wav_path.empty()),
      timeline_(settings.every_retrace ? 0 : format_.rate),
      scaler_(settings.size, PictureScaler::Unsized::first_size) {
  const std::string& user = settings.path;
  // All checks run here, before any frame is encoded; missing_in_ffmpeg starts ffmpeg itself to
  // list what it has.
  if (const int error = cannot_create(path_)) throw HostError(OutputFile::failure(user, error));
  if (!program_in_path("ffmpeg"))
    throw HostError("cannot write " + user + ": the ffmpeg program is not installed");
  std::vector<std::string> missing;
  try {
    missing = missing_in_ffmpeg(format_, settings.every_retrace);
  } catch (const HostError& e) {
    throw HostError("cannot write " + user + ": " + e.what());
  }
  if (!missing.empty())
    throw HostError("cannot write " + user + ": this ffmpeg has no " + word_list(missing, ", "));
}

VideoEncoder::~VideoEncoder() {
  ffmpeg_.reset();  // a child still running is stopped before its files go
  std::error_code ec;
  fs::remove(picture_path_, ec);
  fs::remove(partial_path_, ec);
  if (temporary_wav_) fs::remove(wav_path_, ec);
}

void VideoEncoder::fail(const std::string& what, const Child* child) const {
  std::string message = "cannot write " + settings_.path + ": " + what;
  if (child != nullptr) {
    std::string said = child->last_error_line();
    // The temporary names begin with path_, so they are replaced before path_ itself, else their
    // suffixes would stay.
    for (const std::string* temporary : {&picture_path_, &partial_path_, &path_})
      replace_all(said, *temporary, settings_.path);
    if (!said.empty()) message += " (ffmpeg: " + said + ")";
  }
  throw HostError(message);
}

void VideoEncoder::start(Size size) {
  // rgb0 takes the scaled RGBA bytes as they are, 4 a pixel; yuv420p takes what to_yuv420 makes.
  std::vector<std::string> argv =
      ffmpeg({"-f", "rawvideo", "-pix_fmt", format_.yuv420 ? "yuv420p" : "rgb0", "-s",
              std::to_string(size.w) + "x" + std::to_string(size.h), "-framerate",
              settings_.every_retrace ? kRetraceRate : std::to_string(format_.rate), "-i", "-"});
  append(argv, format_.picture_args);
  // The file's own resolution of time, so that the timestamps set at the mux are kept as set.
  if (settings_.every_retrace)
    append(argv, {"-video_track_timescale", std::to_string(format_.ticks_per_second)});
  append(argv, {"-f", format_.picture_muxer, picture_path_});
  try {
    ffmpeg_ = std::make_unique<Child>(argv, true);
  } catch (const HostError& e) {
    fail(e.what(), nullptr);
  }
  started_ = true;
}

void VideoEncoder::show(int64_t time_ns, const pc::Frame& picture, double period_ns,
                        const pc::Frame* panel) {
  if (!seen_) {
    seen_ = true;
    // With clip, the timeline counts from the first picture's time instead of power-on.
    if (settings_.clip) timeline_.start_at(time_ns);
  }
  // The previously held picture is written for the frames it filled up to time_ns before the new
  // one replaces it; held_.take reports the rows that changed, and these add up in unscaled_ so
  // the scaler redoes only those.
  write_held(timeline_.show(time_ns, period_ns));
  unscaled_ = joined(unscaled_, held_.take(picture));
  if (settings_.panel && panel) held_panel_ = *panel;
}

void VideoEncoder::hold(const pc::Frame& picture, int64_t time_ns, int64_t until_ns,
                        double period_ns, const pc::Frame* panel) {
  // The timeline gives the time the final picture is shown at; it is shown only when that time
  // falls before until_ns.
  const int64_t shown = timeline_.shown_at(time_ns, period_ns);
  if (shown < until_ns) show(shown, picture, period_ns, panel);
}

Size VideoEncoder::frame_size(Size picture) const {
  if (!settings_.panel) return picture;
  // The panel as tall as the picture, in an even width (4:2:0 halves it).
  return {picture.w + ((picture.h * kPanelWidth / kPanelHeight + 1) & ~1), picture.h};
}

const pc::Frame& VideoEncoder::with_panel(const pc::Frame& scaled) {
  if (!settings_.panel) return scaled;
  const int height = scaled.height;
  const Size out = frame_size({scaled.width, height});
  const int panel_width = out.w - scaled.width;
  // Reallocated and zeroed only when the size changes, so a panel area never drawn stays black.
  if (side_by_side_.width != out.w || side_by_side_.height != out.h) {
    side_by_side_.width = out.w;
    side_by_side_.height = out.h;
    side_by_side_.rgba.assign(size_t(out.w) * out.h * 4, 0);
  }
  const size_t row = size_t(out.w) * 4, picture_row = size_t(scaled.width) * 4;
  // The panel first: drawing it anew clears what lies around it.
  if (held_panel_.width > 0) {
    const ScalePlan plan = plan_into(held_panel_.width, held_panel_.height,
                                     Rect{scaled.width, 0, panel_width, height});
    panel_scaler_.draw(held_panel_, {0, held_panel_.height}, plan, out, kRgbInMemory,
                       side_by_side_.rgba.data(), int(row), false);
  }
  for (int y = 0; y < height; ++y)
    std::memcpy(side_by_side_.rgba.data() + row * y, scaled.rgba.data() + picture_row * y,
                picture_row);
  return side_by_side_;
}

void VideoEncoder::write_held(uint64_t frames) {
  if (frames == 0) return;
  const pc::Frame& held = held_.frame();
  // The first frames start ffmpeg at the scaler's fixed size, or at the held picture's own size
  // when the scaler has none yet.
  if (!started_) start(frame_size(scaler_.size().value_or(Size{held.width, held.height})));
  if (!ffmpeg_) return;
  const pc::Frame& scaled = with_panel(scaler_.scale(held, unscaled_));
  // The scaler has taken the changed rows, so the next picture starts from none.
  unscaled_ = {};
  const std::vector<uint8_t>* bytes = &scaled.rgba;
  if (format_.yuv420) {
    to_yuv420(scaled, yuv_);
    bytes = &yuv_;
  }
  // The picture is converted once and the same bytes are written for each of its frames.
  for (uint64_t i = 0; i < frames; ++i)
    if (!ffmpeg_->write(bytes->data(), bytes->size())) {
      // finish reaps the child so its last line is complete before fail reads it.
      ffmpeg_->finish(0);
      fail("ffmpeg stopped taking the picture", ffmpeg_.get());
    }
}

bool VideoEncoder::finish(int64_t end_ns, int stop_signals) {
  // The last held picture fills the frames up to end_ns.
  write_held(timeline_.end(end_ns));
  // Without a running ffmpeg nothing is encoded or muxed.
  if (!ffmpeg_) return false;
  const std::optional<int> picture = ffmpeg_->finish(stop_signals);
  // Stopped by a signal: the destructor removes the temporary files and nothing appears under
  // path.
  if (!picture) return false;
  if (*picture != 0) fail("ffmpeg could not encode the picture", ffmpeg_.get());
  ffmpeg_.reset();

  std::vector<std::string> argv = ffmpeg({"-i", picture_path_});
  if (format_.sound) append(argv, {"-i", absolute(wav_path_), "-map", "0:v", "-map", "1:a"});
  // The picture is copied as encoded; only the timestamps change.
  append(argv, {"-c:v", "copy"});
  if (settings_.every_retrace) {
    const auto& stretches = timeline_.stretches();
    append(argv, {"-bsf:v", "setts=pts=" + retrace_expression(stretches, "PTS", false) +
                                ":dts=" + retrace_expression(stretches, "DTS", false) +
                                ":duration=" + retrace_expression(stretches, "PTS", true)});
    // Formats that count ns get a ns timescale so the set times are kept exactly.
    if (format_.ticks_per_second == kNsPerS)
      append(argv, {"-video_track_timescale", std::to_string(kNsPerS)});
  }
  if (format_.sound) append(argv, format_.sound_args);
  append(argv, {"-f", format_.muxer, partial_path_});
  std::unique_ptr<Child> mux;
  try {
    mux = std::make_unique<Child>(argv, false);
  } catch (const HostError& e) {
    fail(e.what(), nullptr);
  }
  const std::optional<int> muxed = mux->finish(stop_signals);
  if (!muxed) return false;
  if (*muxed != 0) fail("ffmpeg could not mux the picture and the sound", mux.get());
  std::error_code ec;
  // Done only after a successful mux, so path holds a complete video; an existing file there is
  // replaced.
  fs::rename(partial_path_, path_, ec);
  if (ec) fail(ec.message(), nullptr);
  return true;
}

std::string VideoEncoder::summary() const {
  // Before any picture the size is 0x0.
  const Size size = frame_size(scaler_.size().value_or(Size{}));
  char length[32];
  std::snprintf(length, sizeof length, "%.3f s", double(timeline_.duration_ns()) / 1e9);
  return settings_.path + ": " + std::to_string(size.w) + "x" + std::to_string(size.h) + ", " +
         format_.picture + (format_.sound ? std::string(" and ") + format_.sound : "") + ", " +
         timeline_.rates() + " frames/s" + (settings_.every_retrace ? " (every retrace)" : "") +
         ", " + std::to_string(timeline_.frames()) + " frames, " + length + ", " + megabytes(path_);
}

}  // namespace host
