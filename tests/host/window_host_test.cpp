// The window host against a fake display, clock, console and audio output: pacing by virtual
// time, pictures shown only when changed and seen, keys into the machine, pause, the final
// screen lingering after a show.
#include "host/window/window_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/common/output_file.h"
#include "host/common/pacing.h"
#include "support/fake_console.h"

namespace host {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Type = WindowEvent::Type;

WindowEvent event(Type type) {
  return {type, {}};
}

// Time passes only when the host sleeps or waits for events.
class FakeClock final : public WallClock {
 public:
  time_point now() const override { return now_; }
  void sleep_until(time_point t) override {
    sleeps.push_back(t);
    if (t > now_) now_ = t;
  }
  void pass(std::chrono::milliseconds d) { now_ += d; }
  std::vector<time_point> sleeps;

 private:
  time_point now_{};
};

// Events come in batches: the first waits from the start, each later one arrives when the
// host waits for events. When none is left, the window closes, so a host that waits forever
// ends anyway and the test sees it.
struct DisplayLog {
  std::deque<std::vector<WindowEvent>> batches;
  std::deque<WindowEvent> queue;
  int shown = 0;
  std::vector<RowSpan> changed;  // of every show
  int presented = 0;
  int fullscreen_toggles = 0;
  std::vector<std::string> titles;
  int opened = 0;
  std::vector<bool> panels;  // each show_panel: a panel (true) or none (false)
  bool ran_out = false;
  FakeClock* clock = nullptr;  // waiting for events takes the time waited
};

class FakeDisplay final : public Display {
 public:
  explicit FakeDisplay(DisplayLog& log) : log_(log) { take_batch(); }
  void show(const pc::Frame&, RowSpan changed) override {
    ++log_.shown;
    log_.changed.push_back(changed);
  }
  void present() override { ++log_.presented; }
  void show_panel(const pc::Frame* panel) override { log_.panels.push_back(panel != nullptr); }
  void toggle_fullscreen() override { ++log_.fullscreen_toggles; }
  void set_title(const std::string& title) override { log_.titles.push_back(title); }
  std::optional<WindowEvent> poll_event() override {
    if (log_.queue.empty()) return std::nullopt;
    const WindowEvent e = log_.queue.front();
    log_.queue.pop_front();
    return e;
  }
  void wait_event(std::chrono::milliseconds timeout) override {
    if (!log_.queue.empty()) return;
    if (log_.clock) log_.clock->pass(timeout);
    if (log_.batches.empty()) {
      log_.ran_out = true;
      log_.queue.push_back(event(Type::close));
      return;
    }
    take_batch();
  }
  void discard_keys() override {
    std::erase_if(log_.queue,
                  [](const WindowEvent& e) { return e.type == Type::key || e.type == Type::text; });
  }

 private:
  void take_batch() {
    if (log_.batches.empty()) return;
    for (const WindowEvent& e : log_.batches.front()) log_.queue.push_back(e);
    log_.batches.pop_front();
  }
  DisplayLog& log_;
};

// An audio device that plays its queue on the fake clock, `speed` times as fast as the wall
// clock, and counts what it had to play as silence because the queue ran dry.
class FakeSound final : public SoundOutput {
 public:
  explicit FakeSound(const FakeClock& clock) : clock_(clock) {}
  bool queue(const int16_t* samples, size_t frames, uint32_t rate) override {
    play();
    ++calls;
    if (std::all_of(samples, samples + 2 * frames, [](int16_t s) { return s == 0; }))
      silence_queued += double(frames);
    rate_ = rate;
    queued_ += double(frames);
    return true;
  }
  size_t queued_frames() const override {
    play();
    return size_t(queued_);
  }
  void set_paused(bool paused) override {
    play();
    paused_ = paused;
    states.push_back(paused);
  }
  double queued_ms() const { return double(queued_frames()) * 1000 / rate_; }

  double speed = 1.0;
  int calls = 0;
  double silence_queued = 0;  // frames queued in calls of nothing but silence
  std::vector<bool> states;
  mutable double dry_frames = 0;  // played as silence while the device was open

 private:
  void play() const {
    const auto now = clock_.now();
    if (calls > 0 && !paused_) {
      const double played = std::chrono::duration<double>(now - played_to_).count() * rate_ * speed;
      dry_frames += std::max(0.0, played - queued_);
      queued_ = std::max(0.0, queued_ - played);
    }
    played_to_ = now;
  }
  const FakeClock& clock_;
  uint32_t rate_ = 44100;
  bool paused_ = false;
  mutable double queued_ = 0;
  mutable FakeClock::time_point played_to_{};
};

// A view that says which frame it was asked at; what the host watches and hears, recorded.
class FakeInspector final : public Inspector {
 public:
  inspect::View view() const override {
    ++views;
    return {};
  }
  void watch(bool on) override { watching.push_back(on); }
  void listen(const inspect::Listening& l) override { heard = l; }
  const inspect::Listening& listening() const override { return heard; }

  mutable int views = 0;
  std::vector<bool> watching;
  inspect::Listening heard;
};

WindowEvent key(Key k, bool alt = false) {
  return {Type::key, KeyPress{k, 0, alt}};
}
WindowEvent text(char c) {
  return {Type::text, KeyPress{Key::character, char32_t(c)}};
}

class WindowHostTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kRate = 44100;

  WindowHostTest() { display.clock = &clock; }

  WindowHost make_host(int speed = 1, int audio_ms = 40) {
    return WindowHost(
        {"test", 1, false, GpuChoice::automatic, speed, 100, audio_ms}, console, &sound,
        [this](const WindowOptions&) {
          ++display.opened;
          return std::make_unique<FakeDisplay>(display);
        },
        clock, &inspector);
  }
  // When frame n + 1 begins.
  int64_t virtual_time(uint64_t n) const { return int64_t(double(n) * console.period_ns); }
  // The next n frames at the refresh period, each followed by the card's sound up to its
  // time (silent unless `heard`) and its on_time, as the runner hands them on; each picture
  // differs from the one before in its last row unless `same`.
  void play_frames(WindowHost& host, int n, bool same = false, bool heard = true) {
    for (int i = 0; i < n; ++i, ++console.frame_count) {
      const auto t = virtual_time(console.frame_count);
      if (!same && !console.frame.rgba.empty()) ++console.frame.rgba.back();
      host.on_frame({console.frame_count + 1, 0x13, t}, console.frame);
      play_sound(host, t, heard);
      host.on_time(t);
    }
  }
  void play_sound(WindowHost& host, int64_t t, bool heard) {
    const auto due = uint64_t(t * kRate / 1'000'000'000);
    if (due <= sound_done) return;
    samples.assign(2 * (due - sound_done), heard ? 1000 : 0);
    host.on_sound({samples.data(), size_t(due - sound_done), sound_done, kRate});
    sound_done = due;
  }

  korb_test::FakeConsole console;
  FakeInspector inspector;
  DisplayLog display;
  FakeClock clock;
  FakeSound sound{clock};
  uint64_t sound_done = 0;
  std::vector<int16_t> samples;
};

TEST(Pacer, FollowsVirtualTimeFromTheFirstCall) {
  Pacer pacer;
  const Pacer::Clock::time_point t0{};
  const int64_t v0 = 5'000'000'000;
  EXPECT_EQ(pacer.due(v0, t0), t0);
  EXPECT_EQ(pacer.due(v0 + 14'000'000, t0 + milliseconds(2)), t0 + milliseconds(14));
  // Slightly late: still due at its own time, so the next frames catch up.
  EXPECT_EQ(pacer.due(v0 + 28'000'000, t0 + milliseconds(60)), t0 + milliseconds(28));
}

TEST(Pacer, FarBehindMovesTheAnchorInsteadOfRacing) {
  Pacer pacer;
  const Pacer::Clock::time_point t0{};
  pacer.due(0, t0);
  const auto late = t0 + milliseconds(500);
  EXPECT_EQ(pacer.due(14'000'000, late), late);
  EXPECT_EQ(pacer.due(28'000'000, late), late + milliseconds(14));
}

TEST_F(WindowHostTest, ShowsEveryFrameOnceAtItsVirtualTime) {
  WindowHost host = make_host();
  play_frames(host, 5);
  EXPECT_EQ(display.opened, 1);
  EXPECT_EQ(display.shown, 5);
  EXPECT_EQ(console.pictures, 0) << "a retrace's own picture is shown, none composed again";
  ASSERT_EQ(clock.sleeps.size(), 5u) << "one wait per frame, none for the retrace's time";
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(clock.sleeps[i] - clock.sleeps[0],
              nanoseconds(int64_t(double(i) * console.period_ns)));
}

TEST_F(WindowHostTest, FastForwardRunsTheClockFasterAndShowsOnePictureAWallRefresh) {
  WindowHost host = make_host(10);
  play_frames(host, 100);
  const auto wall = clock.now() - clock.sleeps.front();
  EXPECT_EQ(wall, nanoseconds(virtual_time(99) / 10)) << "99 periods a tenth as long";
  EXPECT_EQ(display.shown, 10) << "one picture for every ten retraces";
  EXPECT_EQ(sound.calls, 0) << "fast forward is silent";
}

TEST_F(WindowHostTest, ShowsAPictureOnlyWhenItChangedWithTheRowsThatDid) {
  WindowHost host = make_host();
  play_frames(host, 1);
  play_frames(host, 3, true);
  EXPECT_EQ(display.shown, 1) << "the same picture again is not shown again";
  console.frame.rgba[4 * 4 + 1] ^= 1;  // row 1 of 3
  play_frames(host, 1, true);
  console.frame.rgba[0] ^= 1;  // rows 0 and 2
  console.frame.rgba.back() ^= 1;
  play_frames(host, 1, true);
  console.frame = pc::Frame{2, 2, std::vector<uint8_t>(16, 0)};  // a new mode
  play_frames(host, 1, true);
  EXPECT_EQ(display.changed, (std::vector<RowSpan>{{0, 3}, {1, 2}, {0, 3}, {0, 2}}));
  EXPECT_EQ(display.presented, 0);
}

TEST_F(WindowHostTest, ShowsThePicturesOfADelayAsTheMonitorDoes) {
  WindowHost host = make_host();
  play_frames(host, 1);
  // An 800 ms delay as the machine reports it: a picture at every retrace, the time at
  // least every 10 ms; the cursor blinks once in it.
  for (int ms = 10; ms <= 800; ms += 10) {
    const int64_t t = int64_t(ms) * 1'000'000;
    if (ms % 20 == 0) {
      if (ms == 400) console.frame.rgba[0] ^= 1;
      host.on_refresh({1, 0x13, t}, console.frame);
    }
    host.on_time(t);
  }
  EXPECT_EQ(console.pictures, 0) << "the machine's pictures are shown, none composed again";
  EXPECT_EQ(display.shown, 2) << "the first picture and the blink";
  EXPECT_EQ(clock.now() - clock.sleeps.front(), milliseconds(800)) << "paced through the delay";
}

TEST_F(WindowHostTest, AHiddenWindowGetsNoPicturesAndTheLatestWhenSeenAgain) {
  WindowHost host = make_host();
  play_frames(host, 2);
  display.queue.push_back(event(Type::hidden));
  host.on_time(virtual_time(1) + 1000);  // a delay of the program: events are handled
  play_frames(host, 5);
  const int pictures = console.pictures;
  for (int ms = 100; ms <= 500; ms += 10) {
    host.on_refresh({7, 0x13, int64_t(ms) * 1'000'000}, console.frame);
    host.on_time(int64_t(ms) * 1'000'000);
  }
  EXPECT_EQ(display.shown, 2);
  EXPECT_FALSE(host.wants_pictures()) << "the machine composes none for a window not seen";
  EXPECT_EQ(console.pictures, pictures) << "nor does the host during delays";
  EXPECT_LT(clock.sleeps.size(), 8u + 41u / 2) << "fewer, longer waits";
  EXPECT_NEAR(std::chrono::duration<double>(clock.now() - clock.sleeps.front()).count(), 0.5, 0.031)
      << "the program is paced all the same, never more than a step ahead";
  // Seen again: noticed at the next wait, at most a step later.
  console.frame_count = 36;  // the frames after the delay
  display.queue.push_back(event(Type::shown));
  play_frames(host, 3, true);
  EXPECT_TRUE(host.wants_pictures());
  EXPECT_EQ(console.pictures, pictures + 1) << "the screen as it is when seen again";
  EXPECT_EQ(display.shown, 3);
  EXPECT_EQ(display.changed.back(), (RowSpan{2, 3}));
  // Seen again with the picture unchanged, or exposed: drawn again as it is.
  display.queue = {event(Type::hidden), event(Type::shown), event(Type::redraw)};
  play_frames(host, 1, true);
  EXPECT_EQ(display.shown, 3);
  EXPECT_EQ(display.presented, 2);
}

TEST_F(WindowHostTest, PauseHoldsTheProgramItsSoundAndItsClockUntilPressedAgain) {
  WindowHost host = make_host();
  play_frames(host, 2);
  const size_t sleeps_before = clock.sleeps.size();
  // Paused by F5 after frame 3; while paused, keys are dropped, the window keys still work,
  // and time goes by; Pause resumes.
  display.batches = {{text('a'), key(Key::escape)}, {key(Key::f11)}, {}, {key(Key::pause)}};
  display.queue.push_back(key(Key::f5));
  play_frames(host, 1);
  EXPECT_TRUE(display.batches.empty());
  EXPECT_FALSE(display.ran_out);
  EXPECT_TRUE(console.keys.empty());
  EXPECT_EQ(display.fullscreen_toggles, 1);
  EXPECT_EQ(sound.states, (std::vector<bool>{true, false}));
  EXPECT_EQ(display.titles, (std::vector<std::string>{"test (paused)", "test"}));
  // The show goes on from the end of the pause at its own pace, without catching up.
  const auto resumed = clock.now();
  play_frames(host, 3);
  ASSERT_EQ(clock.sleeps.size(), sleeps_before + 4);
  EXPECT_EQ(clock.sleeps[sleeps_before + 1], resumed);
  for (uint64_t i = 1; i < 3; ++i)
    EXPECT_EQ(clock.sleeps[sleeps_before + 1 + i] - resumed,
              nanoseconds(virtual_time(3 + i) - virtual_time(3)));
}

TEST_F(WindowHostTest, ClosingTheWindowEndsAPause) {
  WindowHost host = make_host();
  display.batches = {{text('a')}, {event(Type::close)}};
  display.queue.push_back(key(Key::pause));
  play_frames(host, 1);
  EXPECT_EQ(host.stop_request(), kExitWindowClosed);
  EXPECT_TRUE(console.keys.empty());
}

TEST_F(WindowHostTest, TypedKeysReachTheMachineAndWindowKeysDoNot) {
  display.batches = {{text('a'), key(Key::escape), key(Key::f6), key(Key::f11), key(Key::f12),
                      key(Key::enter, true), key(Key::modifier), text('b')}};
  WindowHost host = make_host();
  console.frame.width = 0;  // nothing to screenshot, so no file is written
  play_frames(host, 1);
  EXPECT_EQ(console.keys, (std::vector<uint16_t>{0x1E61, 0x011B, 0x4000, 0x3062}));
  EXPECT_EQ(display.fullscreen_toggles, 2) << "F11 and Alt+Enter";
}

TEST_F(WindowHostTest, F2OpensThePanelWhichTakesTheChannelKeysAndIsFreeWhileClosed) {
  WindowHost host = make_host();
  play_frames(host, 2);
  EXPECT_EQ(inspector.views, 0) << "nothing is looked at with the panel closed";
  EXPECT_TRUE(inspector.watching.empty());

  // Opened: 1-4 mute, Q W E R solo (either case); other keys still reach the program.
  display.queue = {key(Key::f2), text('1'), text('3'), text('W'), text('a'), key(Key::escape)};
  play_frames(host, 1);
  EXPECT_EQ(inspector.watching, std::vector<bool>{true});
  EXPECT_EQ(inspector.heard.muted, (std::array<bool, 4>{true, false, true, false}));
  EXPECT_EQ(inspector.heard.solo, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(console.keys, (std::vector<uint16_t>{0x1E61, 0x011B})) << "F2 and the panel's keys "
                                                                      "never reach the program";
  // Drawn anew at every key it takes and for every picture: with the picture when that
  // changed, alone when not.
  EXPECT_EQ(display.panels, std::vector<bool>(4, true));
  int views = inspector.views;
  play_frames(host, 3);
  EXPECT_EQ(inspector.views, views + 3);
  EXPECT_EQ(display.shown, 6) << "the picture goes on as before";
  play_frames(host, 2, true);
  EXPECT_EQ(inspector.views, views + 5);
  EXPECT_EQ(display.panels, std::vector<bool>(6, true));
  EXPECT_EQ(display.shown, 6);

  // 0 makes every channel heard; closed, the panel goes and the digits are the program's.
  display.queue = {text('0'), key(Key::f2), text('1')};
  play_frames(host, 1);
  EXPECT_EQ(inspector.heard, inspect::Listening{});
  EXPECT_EQ(inspector.watching, (std::vector<bool>{true, false}));
  EXPECT_FALSE(display.panels.back());
  EXPECT_EQ(console.keys.back(), 0x0231);
  views = inspector.views;
  play_frames(host, 3);
  EXPECT_EQ(inspector.views, views);
  EXPECT_FALSE(display.panels.back());
}

TEST_F(WindowHostTest, ClosingTheWindowStopsTheProgram) {
  WindowHost host = make_host();
  play_frames(host, 2);
  EXPECT_FALSE(host.stop_request());
  display.queue.push_back(event(Type::close));
  play_frames(host, 1);
  EXPECT_EQ(host.stop_request(), kExitWindowClosed);
}

TEST_F(WindowHostTest, FinalScreenStaysUntilANewKeyPressThatNeverReachesTheMachine) {
  WindowHost host = make_host();
  play_frames(host, 3);
  const size_t keys_of_show = console.keys.size();
  // Typed during the show but not yet handled: meant for the show, dropped.
  display.queue = {key(Key::escape), text('x')};
  display.batches = {{key(Key::modifier)}, {event(Type::redraw)}, {key(Key::f11)},
                     {key(Key::pause)},    {text('q')},           {key(Key::other), text('q')},
                     {key(Key::escape)}};
  host.linger();
  EXPECT_FALSE(display.ran_out);
  EXPECT_EQ(display.batches.size(), 1u) << "ended by the first new key press, not by a modifier, "
                                           "a redraw, a window key or text alone";
  EXPECT_EQ(display.titles, std::vector<std::string>{"test (ended: a key closes the window)"})
      << "the title says the program ended; no pause on the final screen";
  EXPECT_EQ(console.keys.size(), keys_of_show) << "no key reaches the program while lingering";
  EXPECT_GE(display.presented, 1) << "redrawn when exposed";
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheLingering) {
  WindowHost host = make_host();
  play_frames(host, 1);
  display.batches = {{event(Type::redraw)}, {event(Type::close)}};
  host.linger();
  EXPECT_FALSE(display.ran_out);
  EXPECT_TRUE(display.batches.empty());
}

TEST_F(WindowHostTest, NoWindowBeforeTheFirstFrameAndNoLingeringWithoutAShow) {
  WindowHost host = make_host();
  // The start-up's delay: paced, but text screens need no window.
  for (int ms = 10; ms <= 800; ms += 10) {
    host.on_refresh({0, 0x03, int64_t(ms) * 1'000'000}, console.frame);
    host.on_time(int64_t(ms) * 1'000'000);
  }
  EXPECT_EQ(display.opened, 0);
  EXPECT_EQ(clock.now() - clock.sleeps.front(), milliseconds(790)) << "paced all the same";
  host.linger();
  EXPECT_EQ(display.opened, 0) << "a program that showed no frame leaves no screen up";
  play_frames(host, 1);
  EXPECT_EQ(display.opened, 1) << "opened at the first retrace wait";
}

// The program's text reaches standard output only from a run that showed no frame.
TEST_F(WindowHostTest, ProgramTextGoesOutOnlyWithoutAFrame) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("korb_window_text_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const int frames : {0, 2}) {
    WindowHost host = make_host();
    host.on_stdout("banner\r\n");
    play_frames(host, frames);
    host.on_stdout("\r\n");
    const auto path = dir / ("out" + std::to_string(frames));
    OutputFile out(path.string());
    host.finish_text(out);
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, frames == 0 ? "banner\r\n\r\n" : "") << frames;
  }
  std::filesystem::remove_all(dir);
}

// The sound is queued a steady amount ahead of the device, so that it follows the picture at
// the same distance: after the program's thread was held up, and over a whole show played
// by a device whose clock runs a little fast or slow, or much slower than the wall clock.
TEST_F(WindowHostTest, SoundOpensTheDeviceOnlyWhenThereIsSomethingToHear) {
  WindowHost host = make_host();
  play_frames(host, 50, false, false);
  EXPECT_EQ(sound.calls, 0) << "no device for a run that is silent so far";
  play_frames(host, 1);
  EXPECT_GE(sound.calls, 1);
  // The steady amount when queued, less what the device played while the moment came due.
  EXPECT_NEAR(sound.queued_ms(), SoundSync::kTargetMs - 1000 / 70.086, 1);
}

TEST_F(WindowHostTest, SoundIsBackAtItsDistanceOneFrameAfterAStall) {
  WindowHost host = make_host();
  play_frames(host, 100);
  const double steady = sound.queued_ms();
  EXPECT_NEAR(steady, SoundSync::kTargetMs, SoundSync::kBandMs);
  clock.pass(milliseconds(400));  // the program's thread held up; the device plays the queue
  EXPECT_EQ(sound.queued_ms(), 0);
  play_frames(host, 1);
  EXPECT_NEAR(sound.queued_ms(), SoundSync::kTargetMs, 1) << "topped up with silence";
  const auto resumed = clock.now();
  play_frames(host, 70);
  EXPECT_NEAR(sound.queued_ms(), SoundSync::kTargetMs, SoundSync::kBandMs);
  EXPECT_NEAR(std::chrono::duration<double>(clock.now() - resumed).count(), 70 / 70.086, 0.002)
      << "the picture goes on at its pace, without racing to catch up";
}

TEST_F(WindowHostTest, AStallTheQueueHoldsOutThroughLosesNoSound) {
  WindowHost host = make_host(1, 1000);
  play_frames(host, 100);
  const double silence = sound.silence_queued;
  clock.pass(milliseconds(400));
  play_frames(host, 1);
  EXPECT_EQ(sound.silence_queued, silence) << "no silence put in";
  EXPECT_EQ(sound.dry_frames, 0);
  play_frames(host, 70 * 30);
  EXPECT_NEAR(sound.queued_ms(), 1000, SoundSync::kBandMs + 1000 / 70.086)
      << "back at its amount, the show a little faster meanwhile";
  EXPECT_EQ(sound.silence_queued, silence);
}

struct DeviceCase {
  const char* name;
  double speed;  // of the device's clock against the wall clock
};

class SoundOverAShow : public WindowHostTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(SoundOverAShow, NeverRunsDryNorDrifts) {
  sound.speed = GetParam().speed;
  WindowHost host = make_host();
  play_frames(host, 1);
  const auto start = clock.now();
  const double dry_at_start = sound.dry_frames;
  double most = 0, least = 1e9;
  for (int second = 0; second < 70; ++second) {
    play_frames(host, 70);
    most = std::max(most, sound.queued_ms());
    least = std::min(least, sound.queued_ms());
  }
  EXPECT_EQ(sound.dry_frames, dry_at_start) << "the device never played silence";
  EXPECT_GT(least, 5);
  EXPECT_LT(most, SoundSync::kTargetMs + SoundSync::kSlackMs + 20);
  // The show follows the device's clock: as much sound played as the show made.
  const double wall_s = std::chrono::duration<double>(clock.now() - start).count();
  EXPECT_NEAR(wall_s * GetParam().speed, 4900 / 70.086, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Devices, SoundOverAShow,
                         ::testing::Values(DeviceCase{"fast", 1.003}, DeviceCase{"slow", 0.997},
                                           DeviceCase{"much_slower", 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host
