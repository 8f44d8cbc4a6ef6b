// The state of the DOS run-time the program was linked with: its command line, the exit
// procedure chain and exit code, the outcome of the last file operation and the random
// generator.
#pragma once

#include <cstdint>
#include <map>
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

  // What became of the program's last attempt to open each file, by the name it gave: 0
  // when the file opened, else the system's error number. The program itself keeps quiet
  // about a file it cannot open; a host can say why.
  void record_open(const std::string& name, int error) { opens_[name] = error; }
  const std::map<std::string, int>& opens() const { return opens_; }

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
  std::map<std::string, int> opens_;
};

}  // namespace pc
