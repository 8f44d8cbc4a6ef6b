// The recorder's videos as the ffmpeg programs read them back: each kind's codecs, pixel
// format, size and frame count; the frames' times at 60 a second and at every retrace; the
// pixels of lossless videos and GIFs against the recorder's own PNG frames; what a missing
// part of ffmpeg makes it say before the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/media.h"
#include "support/process.h"
#include "support/recorder.h"

namespace {

namespace fs = std::filesystem;
using korb_test::read_file;

constexpr double kVgaRate = 70.086, kSvgaRate = 59.94;  // the refresh of 400/200 and 480 lines

// A clip of the bouncing balls (320x200 at 70.086 Hz, a picture at every retrace): 31
// retraces of the silent show.
const std::vector<std::string> kClip = {"--silent", "--seed", "7",    "--from",
                                        "f3000",    "--to",   "f3030"};
constexpr int kClipRetraces = 31;
constexpr uint64_t kClipFirst = 3000;

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Frames at `rate` a second while the clip's retraces last: each one's time is before the
// end of the last retrace.
int frames_at(int rate) {
  return int(std::ceil(kClipRetraces * rate / kVgaRate));
}

struct FormatCase {
  const char* name;
  std::vector<std::string> args;
  std::string file;
  std::string codec, pix_fmt;
  int width, height;
  std::string sound;  // the sound's codec; empty: none
  int frames;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

class RecorderVideoFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RecorderVideoFormats, WritesTheKindItsNameAsksFor) {
  const FormatCase& c = GetParam();
  const auto run = korb_test::run_recorder(std::string("video_") + c.name,
                                           with(kClip, with({"--video", c.file}, c.args)));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  auto video = korb_test::probe_stream(run.dir / c.file, "v");
  EXPECT_EQ(video["codec_name"], c.codec);
  EXPECT_EQ(video["pix_fmt"], c.pix_fmt);
  EXPECT_EQ(video["width"], std::to_string(c.width));
  EXPECT_EQ(video["height"], std::to_string(c.height));
  EXPECT_EQ(video["nb_read_frames"], std::to_string(c.frames));
  auto sound = korb_test::probe_stream(run.dir / c.file, "a");
  EXPECT_EQ(sound["codec_name"], c.sound);
  EXPECT_NE(run.stderr_text.find(c.file + ": " + std::to_string(c.width) + "x" +
                                 std::to_string(c.height) + ", "),
            std::string::npos)
      << "the sizes and rates in a line: " << run.stderr_text;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecorderVideoFormats,
    ::testing::Values(
        FormatCase{"mp4", {}, "v.mp4", "h264", "yuv420p", 960, 720, "aac", frames_at(60)},
        FormatCase{"mov_1080p",
                   {"--video-size", "1080p"},
                   "v.mov",
                   "h264",
                   "yuv420p",
                   1440,
                   1080,
                   "aac",
                   frames_at(60)},
        FormatCase{"m4v_wide",
                   {"--video-size", "1280x720"},
                   "v.m4v",
                   "h264",
                   "yuv420p",
                   1280,
                   720,
                   "aac",
                   frames_at(60)},
        FormatCase{"mkv", {}, "v.mkv", "h264", "yuv420p", 960, 720, "aac", frames_at(60)},
        FormatCase{"mkv_lossless_native",
                   {"--lossless", "--fps", "native"},
                   "v.mkv",
                   "ffv1",
                   "bgr0",
                   960,
                   720,
                   "flac",
                   kClipRetraces},
        FormatCase{"webm", {}, "v.webm", "vp9", "yuv420p", 960, 720, "opus", frames_at(60)},
        FormatCase{"gif_own_size", {}, "v.GIF", "gif", "bgra", 320, 200, "", frames_at(50)}),
    [](const auto& info) { return std::string(info.param.name); });

// The frames' times, relative to the first (Matroska moves a whole file by the sound's
// encoder delay), against the times they should have.
void expect_times(const std::vector<double>& times, const std::vector<double>& expected,
                  double tolerance) {
  ASSERT_EQ(times.size(), expected.size());
  for (size_t i = 0; i < times.size(); ++i)
    EXPECT_NEAR(times[i] - times[0], expected[i], tolerance) << "frame " << i;
}

TEST(RecorderVideoTimes, EveryRetraceAtItsTimeAcrossAModeChange) {
  // The sphere's last ten frames in text mode (70.086 Hz), then the dots in 640x480 (59.94
  // Hz) from frame 1001 of the show; the mode is set at frame 1000's retrace.
  const auto run = korb_test::run_recorder(
      "video_native", {"--silent", "--seed", "7", "--from", "f990", "--to", "f1010", "--fps",
                       "native", "--video", "v.mp4", "--hash-log", "h.log"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const auto log = korb_test::read_hash_log(run.dir / "h.log");
  ASSERT_EQ(log.size(), 21u);
  ASSERT_EQ(log[11].frame, 1001u);
  EXPECT_EQ(log[10].width, 720);
  EXPECT_EQ(log[11].width, 640) << "the first 640x480 frame";
  std::vector<double> expected;
  for (int i = 0; i <= 10; ++i) expected.push_back(i / kVgaRate);
  for (int i = 1; i <= 10; ++i) expected.push_back(10 / kVgaRate + i / kSvgaRate);
  // MP4 keeps the machine's ns.
  expect_times(korb_test::frame_times(run.dir / "v.mp4"), expected, 2e-9);
  EXPECT_NE(run.stderr_text.find("70.086 and 59.94 frames/s (every retrace), 21 frames"),
            std::string::npos)
      << run.stderr_text;
}

TEST(RecorderVideoTimes, SixtyFramesASecondFromTheClipsFirstPicture) {
  const auto run = korb_test::run_recorder("video_60", with(kClip, {"--video", "v.mkv"}));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  std::vector<double> expected;
  for (int k = 0; k < frames_at(60); ++k) expected.push_back(k / 60.0);
  // Matroska counts ms.
  expect_times(korb_test::frame_times(run.dir / "v.mkv"), expected, 0.0011);
}

struct PixelCase {
  const char* name;
  std::vector<std::string> args;
  std::string file;
  int rate;               // 0: every retrace
  double mean_error = 0;  // a lossy kind: the largest mean difference of a colour byte
};

// The mean difference of two pictures' bytes.
double mean_difference(const std::string& a, size_t a_at, const std::string& b, size_t b_at,
                       size_t bytes) {
  double sum = 0;
  for (size_t i = 0; i < bytes; ++i)
    sum += std::abs(int(uint8_t(a[a_at + i])) - int(uint8_t(b[b_at + i])));
  return sum / double(bytes);
}

void PrintTo(const PixelCase& c, std::ostream* os) {
  *os << c.name;
}

class RecorderVideoPixels : public ::testing::TestWithParam<PixelCase> {};

// Each frame of the video is, pixel for pixel, the PNG frame of the retrace it shows (at a
// constant rate, the last one at or before its time), which the recorder scaled to the same
// size with the same scaler.
TEST_P(RecorderVideoPixels, AreThePngFramesOfTheRetracesTheyShow) {
  const PixelCase& c = GetParam();
  const auto run = korb_test::run_recorder(
      std::string("pixels_") + c.name,
      with(kClip, with({"--video", c.file, "--frames", "3000-3030"}, c.args)));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const std::string video = korb_test::decoded_rgb(run.dir / c.file);
  const std::string pngs = korb_test::decoded_rgb(run.dir / "frame-%05d.png", int(kClipFirst));
  const size_t picture = pngs.size() / kClipRetraces;
  ASSERT_EQ(pngs.size(), picture * kClipRetraces);
  const int frames = c.rate == 0 ? kClipRetraces : frames_at(c.rate);
  ASSERT_EQ(video.size(), picture * size_t(frames));
  for (int k = 0; k < frames; ++k) {
    const int shown = c.rate == 0 ? k : int(std::floor(k * kVgaRate / c.rate));
    const size_t at = size_t(k) * picture, png_at = size_t(shown) * picture;
    if (c.mean_error > 0)
      ASSERT_LT(mean_difference(video, at, pngs, png_at, picture), c.mean_error) << "frame " << k;
    else
      ASSERT_EQ(video.compare(at, picture, pngs, png_at, picture), 0)
          << "frame " << k << " is not the picture of retrace " << kClipFirst + uint64_t(shown);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecorderVideoPixels,
    ::testing::Values(
        // 320x200 to 1440x1080 blends at each pixel's edge, across and down.
        PixelCase{
            "lossless_native_1080p",
            {"--lossless", "--fps", "native", "--video-size", "1080p", "--frame-size", "1080p"},
            "v.mkv",
            0},
        PixelCase{"lossless_60_720p",
                  {"--lossless", "--video-size", "720p", "--frame-size", "720p"},
                  "v.mkv",
                  60},
        PixelCase{"gif_own_size", {}, "v.gif", 50},
        // The recorder's own 4:2:0 colours, as H.264 keeps them: close, each frame in place.
        PixelCase{"h264_native_1080p",
                  {"--fps", "native", "--video-size", "1080p", "--frame-size", "1080p"},
                  "v.mp4",
                  0,
                  1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// An ffmpeg in the case's PATH that knows only what an MP4 at 60 frames a second needs.
void plain_ffmpeg(const fs::path& dir) {
  fs::create_directories(dir / "bin");
  std::ofstream(dir / "bin" / "ffmpeg") << "#!/bin/sh\n"
                                           "case \" $* \" in\n"
                                           "  *\" -encoders \"*) echo ' V..... libx264'; echo ' "
                                           "A..... aac' ;;\n"
                                           "  *\" -muxers \"*) echo '  E mov'; echo '  E mp4' ;;\n"
                                           "  *\" -filters \"*) echo ' ... scale   V->V' ;;\n"
                                           "  *\" -bsfs \"*) echo 'Bitstream filters:' ;;\n"
                                           "  *) exit 1 ;;\n"
                                           "esac\n";
  fs::permissions(dir / "bin" / "ffmpeg", fs::perms::owner_all);
}

struct MissingCase {
  const char* name;
  std::string args;
  std::string message;
};

void PrintTo(const MissingCase& c, std::ostream* os) {
  *os << c.name;
}

class RecorderFfmpegParts : public ::testing::TestWithParam<MissingCase> {};

TEST_P(RecorderFfmpegParts, AreNamedBeforeTheRun) {
  const MissingCase& c = GetParam();
  const korb_test::ScratchDir scratch(std::string("ffmpeg_parts_") + c.name);
  plain_ffmpeg(scratch.path());
  korb_test::Started run(scratch.path(),
                         "PATH=\"$PWD/bin:$PATH\" exec " + korb_test::shell_quote(KORB_RECORDER) +
                             " --silent --hash-log h.log " + c.args + " >stdout.txt 2>stderr.txt");
  EXPECT_EQ(run.wait(std::chrono::seconds(60)), 70);
  const std::string err = read_file(scratch.path() / "stderr.txt");
  EXPECT_NE(err.find(c.message + "\n"), std::string::npos) << err;
  EXPECT_EQ(korb_test::files_left(scratch.path()), std::vector<std::string>{})
      << "the run did not start";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecorderFfmpegParts,
    ::testing::Values(
        MissingCase{"webm", "--video v.webm",
                    "cannot write v.webm: this ffmpeg has no encoder libvpx-vp9, encoder "
                    "libopus, muxer webm"},
        MissingCase{"lossless", "--video v.mkv --lossless",
                    "cannot write v.mkv: this ffmpeg has no encoder ffv1, encoder flac, muxer "
                    "matroska"},
        MissingCase{"gif", "--video v.gif",
                    "cannot write v.gif: this ffmpeg has no encoder gif, filter palettegen, "
                    "filter paletteuse, muxer gif"},
        MissingCase{"every_retrace", "--video v.mp4 --fps native",
                    "cannot write v.mp4: this ffmpeg has no bitstream filter setts"}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel beside the picture reads the run and changes nothing: the video's picture is the
// video without the panel, column for column, and the hash log and the sound are the same.
TEST(RecorderVideoPanel, StandsBesideThePictureAndChangesNothing) {
  const std::vector<std::string> music = {"--seed", "7",          "--from",  "f2000", "--to",
                                          "f2060",  "--lossless", "--video", "v.mkv", "--wav",
                                          "w.wav",  "--hash-log", "h.log"};
  const auto put_module = [](const std::filesystem::path& dir) {
    std::filesystem::copy_file(KORB_DEFAULT_MODULE, dir / "data.ZEB");
  };
  const std::string card = "ULTRASND=240,1,1,11,5";
  const auto plain = korb_test::run_recorder("panel_without", music, {}, card, put_module);
  const auto panel =
      korb_test::run_recorder("panel_with", with(music, {"--panel"}), {}, card, put_module);
  ASSERT_EQ(plain.exit_code, 0) << plain.stderr_text;
  ASSERT_EQ(panel.exit_code, 0) << panel.stderr_text;
  const auto fields = korb_test::probe_stream(panel.dir / "v.mkv", "v");
  EXPECT_EQ(fields.at("width"), "1440") << "960 of the picture and 480 of the panel";
  EXPECT_EQ(fields.at("height"), "720");
  const std::string without = korb_test::decoded_rgb(plain.dir / "v.mkv");
  const std::string with_panel = korb_test::decoded_rgb(panel.dir / "v.mkv");
  const size_t row = 960 * 3, wide_row = 1440 * 3, rows = without.size() / row;
  ASSERT_GT(rows, 720u);
  ASSERT_EQ(with_panel.size(), rows * wide_row);
  bool panel_drawn = false;
  for (size_t y = 0; y < rows; ++y) {
    ASSERT_EQ(with_panel.compare(y * wide_row, row, without, y * row, row), 0) << "row " << y;
    const size_t side = with_panel.find_first_not_of('\0', y * wide_row + row);
    panel_drawn = panel_drawn || side < (y + 1) * wide_row;
  }
  EXPECT_TRUE(panel_drawn);
  EXPECT_EQ(korb_test::read_file(panel.dir / "h.log"), korb_test::read_file(plain.dir / "h.log"));
  EXPECT_EQ(korb_test::read_file(panel.dir / "w.wav"), korb_test::read_file(plain.dir / "w.wav"));
}

}  // namespace
