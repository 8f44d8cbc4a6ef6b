// Running one program on the emulated PC and its sound card. This is the one part of the
// hosts that reaches the machine and the card themselves: every host is handed their
// console, and gets the pictures, the time and the card's sound through the seam.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/common/inspector.h"
#include "host/common/music_check.h"
#include "host/common/settings.h"
#include "inspect/view.h"
#include "pc/host.h"

namespace pc {
struct MachineConfig;
}

namespace host {

using ProgramEntry = void (*)();
using PlayerView = inspect::MusicView (*)();

// A program of this PC: the command that runs it (the host's messages and the window's
// title begin with it), its name as the DOS prompt shows it, its entry, the module it plays
// its music from, if it has music, and what its music player shows of itself.
struct Program {
  std::string command;
  std::string prompt_name;
  ProgramEntry entry = nullptr;
  std::string music_file;
  PlayerView player_view = nullptr;

  bool has_music() const { return !music_file.empty(); }
};

// What a run is, besides its program and the seed of the settings: replayed, it gives the
// same frames and the same sound.
struct RunScript {
  std::vector<std::string> arguments;  // the command line after the program's name
  // A key (Space) goes into the keyboard buffer after each of these frames; 0 is before the
  // program starts. A frame named twice gets two keys.
  std::vector<uint64_t> keys_after;
};

// Where the host starts to see a run: at the first retrace the program waits for from
// frame `frame` and virtual time `time_ns` on. Up to there the run goes as fast as the
// machine allows, composing no picture and handing on no sound (the card still plays it,
// so its state is exact), with the host asked only for stop requests and handed the
// program's standard output. The first frame the host sees is the frame a whole run shows
// there, and its sound the same samples from that retrace on.
struct StartAt {
  uint64_t frame = 0;
  int64_t time_ns = 0;

  bool from_power_on() const { return frame <= 1 && time_ns <= 0; }
  // Whether the retrace of that frame and time is at or past this moment.
  bool reached(uint64_t at_frame, int64_t at_time_ns) const {
    return at_frame >= frame && at_time_ns >= time_ns;
  }
};

class RunLook;  // the console and the inspector of a runner's runs

class ProgramRunner {
 public:
  // name: what the host's own messages on standard error begin with.
  ProgramRunner(const Settings& settings, std::string name);
  ~ProgramRunner();
  ProgramRunner(const ProgramRunner&) = delete;
  ProgramRunner& operator=(const ProgramRunner&) = delete;

  // Where the runner's own words go (why the music does not play): by default a line on
  // standard error that begins with the name; and how they speak of the module.
  void say_with(std::function<void(const std::string&)> say) { say_ = std::move(say); }
  void speak_of_music(MusicWords words) { music_words_ = std::move(words); }

  pc::Console& console() const;
  // The look at the runs of this runner (what it watches and hears holds from run to run).
  Inspector& inspector() const;

  // Powers the machine and its sound card on with the settings (clock seed, coprocessor;
  // the card's port, sample memory and test faults) and the script's command line, runs the
  // program with host attached to its end and returns its exit code. The card is there for
  // every program; its sound reaches host.on_sound in step with the clock. A program with
  // music that plays none gets a line on standard error saying why, once its show starts
  // (or at its end).
  int run(const Program& program, const RunScript& script, pc::Host& host, StartAt start = {});

 private:
  Settings settings_;
  std::string name_;
  std::unique_ptr<RunLook> look_;
  std::function<void(const std::string&)> say_;
  MusicWords music_words_;
};

// Resets the machine to power-on with config, attaches host, runs entry to its end and
// returns the program's exit code (a return from entry ends the program with code 0). For
// tests and benchmarks that set the machine up themselves.
int run_program(ProgramEntry entry, pc::Host& host, const pc::MachineConfig& config);

}  // namespace host
