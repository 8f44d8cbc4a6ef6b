#include "host/common/run.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <utility>

#include "host/common/keys.h"
#include "host/common/lockstep_audio.h"
#include "host/common/music_check.h"
#include "host/common/run_log.h"
#include "pc/machine/machine.h"
#include "ultrasound/card.h"

namespace host {

namespace {

// The console of the one machine, as hosts may use it; the keys typed go into the run's log.
class MachineConsole final : public pc::Console {
 public:
  explicit MachineConsole(RunLog& log) : log_(log) {}

  const pc::Frame& last_frame() const override { return pc::machine().last_frame(); }

  const pc::Frame& picture() override {
    // The monitor latches the display start at every retrace, waited for or not.
    auto& machine = pc::machine();
    machine.vga.latch_display_start();
    return machine.compose_now();
  }

  std::optional<pc::TextScreen> text_screen() const override {
    const pc::Vga& vga = pc::machine().vga;
    if (!vga.text_mode()) return std::nullopt;
    pc::TextScreen screen;
    for (int i = 0; i < pc::TextScreen::kCells; ++i) {
      const uint16_t cell = uint16_t((vga.latched_start() + i) & 0x3FFF);
      screen.characters[size_t(i)] = vga.plane(0)[cell];
      screen.attributes[size_t(i)] = vga.plane(1)[cell];
    }
    return screen;
  }

  void push_key(uint16_t key) override {
    log_.key(pc::machine().frames(), key);
    pc::machine().push_key(key);
  }
  double refresh_period_ns() const override { return pc::machine().clock.period_ns(); }
  uint64_t frames() const override { return pc::machine().frames(); }
  int64_t elapsed_ns() const override { return pc::machine().clock.elapsed(); }

 private:
  RunLog& log_;
};

// The output of the one sound card.
class CardAudio final : public AudioSource {
 public:
  uint32_t rate() const override { return ultrasound::card().output_rate(); }
  void render(int16_t* out, size_t frames) override { ultrasound::card().render(out, frames); }
};

// What the machine and the card saw of the program's module.
MusicFacts music_facts(const std::string& file) {
  MusicFacts facts;
  facts.file = file;
  std::array<char, 4096> folder{};
  facts.folder = getcwd(folder.data(), folder.size()) ? folder.data() : ".";
  const auto& opens = pc::machine().dos.opens();
  if (const auto open = opens.find(file); open != opens.end()) facts.open_error = open->second;
  const auto& card = ultrasound::card();
  if (const auto& r = card.dram().last_refusal())
    facts.refusal = MusicFacts::Refusal{r->asked, r->free_bytes, card.dram().size()};
  facts.played = card.timer1_started();
  return facts;
}

}  // namespace

// The runner's console and inspector: the machine, the card and the program's player seen
// from outside, and the log of the run that the view's show part comes from.
class RunLook final : public Inspector {
 public:
  RunLook() : console_(log_) {}

  inspect::View view() const override {
    inspect::View v;
    v.show = log_.view();
    v.vga = pc::machine().vga.view();
    if (player_) v.music = player_();
    v.card = ultrasound::card().view();
    v.listening = listening_;
    return v;
  }

  void watch(bool on) override {
    watching_ = on;
    ultrasound::card().keep_scopes(on);
  }

  void listen(const inspect::Listening& listening) override { listening_ = listening; }
  const inspect::Listening& listening() const override { return listening_; }

  MachineConsole& console() { return console_; }
  RunLog& log() { return log_; }

  // A run begins: the card was just powered on.
  void begin(const Program& program) {
    player_ = program.player_view;
    ultrasound::card().keep_scopes(watching_);
  }

  // Before the card plays on: the voices of the channels not heard are left out.
  void apply_listening() const {
    uint32_t muted = 0;
    if (!listening_.everything() && player_) {
      const inspect::MusicView music = player_();
      for (int c = 0; c < 4; ++c) {
        const int voice = music.channels[size_t(c)].voice;
        if (!listening_.heard(c) && voice >= 0 && voice < ultrasound::kMaxVoices)
          muted |= 1u << voice;
      }
    }
    ultrasound::card().set_muted_voices(muted);
  }

 private:
  RunLog log_;
  MachineConsole console_;
  PlayerView player_ = nullptr;
  inspect::Listening listening_;
  bool watching_ = false;
};

namespace {

// Everything the runner adds to the host's view of a run: the card's sound in step with the
// clock, the script's keys at their frames, the start at a later frame (a fast replay up to
// it), and a call at the first frame (or at the end when none came).
class Session final : public pc::ForwardingHost {
 public:
  Session(pc::Host& host, RunLook& look, const RunScript& script, StartAt start,
          std::function<void()> first_frame)
      : ForwardingHost(host),
        look_(look),
        script_(script),
        start_(start),
        seeking_(!start.from_power_on()),
        first_frame_(std::move(first_frame)),
        audio_(card_audio_) {}
  ~Session() override { first_frame_done(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void on_power_on() override {
    const pc::Clock& clock = pc::machine().clock;
    look_.log().start((clock.now() - clock.elapsed()) / 1'000'000);
    inner().on_power_on();
    press_keys(0);
  }

  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override {
    look_.log().frame(info);
    if (seeking_ && start_.reached(info.number, info.time_ns)) {
      seeking_ = false;
      sound_from_ = uint64_t((__int128(info.time_ns) * audio_.rate()) / 1'000'000'000);
    }
    if (!seeking_) inner().on_frame(info, frame);
    first_frame_done();
    press_keys(info.number);
  }

  void on_refresh(const pc::FrameInfo& info, const pc::Frame& frame) override {
    look_.log().refresh(info);
    if (!seeking_) inner().on_refresh(info, frame);
  }

  void on_time(int64_t elapsed_ns) override {
    look_.apply_listening();
    audio_.advance_to(elapsed_ns, [&](const int16_t* samples, size_t frames, uint64_t first) {
      hand_on(samples, frames, first);
    });
    if (!seeking_) inner().on_time(elapsed_ns);
  }

  bool wants_pictures() const override {
    if (seeking_ && !start_.reached(pc::machine().frames(), pc::machine().clock.elapsed()))
      return false;
    return inner().wants_pictures();
  }

 private:
  // The sound from the start on; what came before it is played into nothing.
  void hand_on(const int16_t* samples, size_t frames, uint64_t first) {
    if (seeking_ || first + frames <= sound_from_) return;
    const size_t skip = size_t(sound_from_ > first ? sound_from_ - first : 0);
    inner().on_sound({samples + 2 * skip, frames - skip, first + skip, audio_.rate()});
  }

  void press_keys(uint64_t frame) {
    const auto n = std::count(script_.keys_after.begin(), script_.keys_after.end(), frame);
    for (auto i = 0; i < n; ++i) {
      look_.log().key(frame, kSpaceKey);
      pc::machine().push_key(kSpaceKey);
    }
  }

  void first_frame_done() {
    if (first_frame_) std::exchange(first_frame_, nullptr)();
  }

  RunLook& look_;
  const RunScript& script_;
  const StartAt start_;
  bool seeking_;
  uint64_t sound_from_ = 0;
  std::function<void()> first_frame_;
  CardAudio card_audio_;
  LockstepAudio audio_;
};

}  // namespace

ProgramRunner::ProgramRunner(const Settings& settings, std::string name)
    : settings_(settings), name_(std::move(name)), look_(std::make_unique<RunLook>()) {}

ProgramRunner::~ProgramRunner() = default;

pc::Console& ProgramRunner::console() const {
  return look_->console();
}

Inspector& ProgramRunner::inspector() const {
  return *look_;
}

int ProgramRunner::run(const Program& program, const RunScript& script, pc::Host& host,
                       StartAt start) {
  ultrasound::CardSettings card;
  card.base_port = settings_.gus_port;
  card.dram_bytes = settings_.gus_dram_kb * 1024;
  card.fail_open = settings_.gus_fail_open;
  card.fail_reset = settings_.gus_fail_reset;
  card.fail_close = settings_.gus_fail_close;
  ultrasound::card().power_on(card);
  look_->begin(program);

  pc::MachineConfig config;
  config.program_name = program.prompt_name;
  config.arguments = script.arguments;
  config.seed_ms = settings_.seed;
  config.has_fpu = !settings_.no_fpu;
  std::function<void()> check_music;
  if (program.has_music()) {
    check_music = [&] {
      const auto reason = no_music_reason(music_facts(program.music_file), music_words_);
      if (!reason) return;
      if (say_)
        say_(*reason);
      else
        std::fprintf(stderr, "%s: %s\n", name_.c_str(), reason->c_str());
    };
  }
  Session session(host, *look_, script, start, std::move(check_music));
  const int code = run_program(program.entry, session, config);
  look_->log().end(pc::machine().bios.mode_sets());
  return code;
}

int run_program(ProgramEntry entry, pc::Host& host, const pc::MachineConfig& config) {
  auto& machine = pc::machine();
  machine.reset(config);
  machine.attach(&host);
  host.on_power_on();
  int code = 0;
  try {
    entry();
    machine.halt(0);
  } catch (const pc::ProgramExit& end) {
    code = end.code;
  }
  machine.attach(&pc::null_host());
  return code;
}

}  // namespace host
