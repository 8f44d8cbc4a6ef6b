#include "host/common/run.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <functional>

#include "host/common/music_check.h"
#include "pc/machine/machine.h"
#include "ultrasound/card.h"

namespace host {

namespace {

// The console of the one machine, as hosts may use it.
class MachineConsole final : public pc::Console {
 public:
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

  void push_key(uint16_t key) override { pc::machine().push_key(key); }
  double refresh_period_ns() const override { return pc::machine().clock.period_ns(); }
  uint64_t frames() const override { return pc::machine().frames(); }
  int64_t elapsed_ns() const override { return pc::machine().clock.elapsed(); }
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
  auto& card = ultrasound::card();
  auto guard = card.lock();
  if (const auto& r = card.dram().last_refusal())
    facts.refusal = MusicFacts::Refusal{r->asked, r->free_bytes, card.dram().size()};
  facts.playing = card.timer_running(1);
  return facts;
}

// Hands everything on to the host; once the show's first frame is out, or at the end when
// none came, says why the music does not play, if it does not.
class MusicWatch final : public pc::Host {
 public:
  MusicWatch(pc::Host& host, std::function<void()> check) : host_(host), check_(std::move(check)) {}
  ~MusicWatch() override { done(); }
  MusicWatch(const MusicWatch&) = delete;
  MusicWatch& operator=(const MusicWatch&) = delete;

  void on_power_on() override { host_.on_power_on(); }
  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override {
    host_.on_frame(info, frame);
    done();
  }
  void on_time(int64_t elapsed_ns) override { host_.on_time(elapsed_ns); }
  void on_stdout(std::string_view bytes) override { host_.on_stdout(bytes); }
  std::optional<int> stop_request() override { return host_.stop_request(); }

 private:
  void done() {
    if (check_) std::exchange(check_, nullptr)();
  }
  pc::Host& host_;
  std::function<void()> check_;
};

}  // namespace

pc::Console& ProgramRunner::console() const {
  static MachineConsole console;  // stateless: every call reaches the one machine
  return console;
}

AudioSource& ProgramRunner::audio() const {
  static CardAudio audio;  // stateless: every call reaches the one card
  return audio;
}

int ProgramRunner::run(const Program& program, const std::vector<std::string>& arguments,
                       pc::Host& host) {
  ultrasound::CardSettings card;
  card.base_port = settings_.gus_port;
  card.dram_bytes = settings_.gus_dram_kb * 1024;
  card.fail_open = settings_.gus_fail_open;
  card.fail_reset = settings_.gus_fail_reset;
  card.fail_close = settings_.gus_fail_close;
  ultrasound::card().power_on(card);

  pc::MachineConfig config;
  config.program_name = program.prompt_name;
  config.arguments = arguments;
  config.seed_ms = settings_.seed;
  config.has_fpu = !settings_.no_fpu;
  if (program.music_file.empty()) return run_program(program.entry, host, config);
  MusicWatch watch(host, [&] {
    if (const auto reason = no_music_reason(music_facts(program.music_file)))
      std::fprintf(stderr, "%s: %s\n", name_.c_str(), reason->c_str());
  });
  return run_program(program.entry, watch, config);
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
