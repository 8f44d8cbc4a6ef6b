// The state of the DOS run-time the program was linked with: its command line, the exit
// procedure chain and exit code, the outcome of the last file operation and the random
// generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// Signalled by Halt once the exit procedures ran; the host catches it and returns the code.
struct ProgramExit {
  int code;
};

class DosRuntime {
 public:
  using ExitProcedure = void (*)();

  // Program start: the command line, no exit procedure, no I/O error, seed 0.
  void reset(std::string program_name, std::vector<std::string> arguments);

  // Argument n of the command line, "" beyond the last; 0 is the program name.
  std::string param_str(int n) const;
  int param_count() const { return static_cast<int>(arguments_.size()); }

  // Runs the exit procedures (each may install the one it replaced; a Halt inside one sets
  // a new code and goes on with the next), then signals ProgramExit.
  [[noreturn]] void halt(int code);
  bool halting() const { return halting_; }
  ExitProcedure exit_proc = nullptr;

  // The first failure of a file operation since the result was last taken (0: none).
  void fail_io(int code) {
    if (io_result_ == 0) io_result_ = code;
  }
  int take_io_result();

  // The generator's seed from the time of day; random(n) is uniform over 0..n-1.
  void randomize(int64_t time_of_day_ns);
  uint16_t random(uint16_t n);

 private:
  std::string program_name_;
  std::vector<std::string> arguments_;
  int exit_code_ = 0;
  bool halting_ = false;
  int io_result_ = 0;
  uint32_t seed_ = 0;
};

}  // namespace pc
