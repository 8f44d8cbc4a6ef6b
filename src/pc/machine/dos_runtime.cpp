#include "pc/machine/dos_runtime.h"

#include <utility>

namespace pc {

namespace {
// Signalled by a Halt inside an exit procedure: the chain goes on with the next one.
struct ExitChainContinue {};
}  // namespace

void DosRuntime::reset(std::string program_name, std::vector<std::string> arguments) {
  program_name_ = std::move(program_name);
  arguments_ = std::move(arguments);
  exit_proc = nullptr;
  exit_code_ = 0;
  halting_ = false;
  io_result_ = 0;
  seed_ = 0;
  opens_.clear();
}

std::string DosRuntime::param_str(int n) const {
  if (n == 0) return program_name_;
  if (n < 0 || n > param_count()) return {};
  return arguments_[size_t(n - 1)];
}

void DosRuntime::halt(int code) {
  exit_code_ = code;
  if (halting_) throw ExitChainContinue{};
  halting_ = true;
  while (exit_proc != nullptr) {
    const ExitProcedure proc = exit_proc;
    exit_proc = nullptr;
    try {
      proc();
    } catch (const ExitChainContinue&) {
    }
  }
  throw ProgramExit{exit_code_};
}

int DosRuntime::take_io_result() {
  const int r = io_result_;
  io_result_ = 0;
  return r;
}

void DosRuntime::randomize(int64_t time_of_day_ns) {
  seed_ = static_cast<uint32_t>(time_of_day_ns / 1'000'000);  // milliseconds
}

uint16_t DosRuntime::random(uint16_t n) {
  // The run-time's linear congruential generator; the result is the high half of seed * n.
  seed_ = seed_ * 134775813u + 1u;
  return static_cast<uint16_t>((uint64_t(seed_) * n) >> 32);
}

}  // namespace pc
