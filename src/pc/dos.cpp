// The DOS run-time's calls, each a step into the machine's run-time state.
#include "pc/dos.h"

#include "pc/machine/machine.h"

using pc::machine;

std::string ParamStr(int n) {
  return machine().dos.param_str(n);
}

int ParamCount() {
  return machine().dos.param_count();
}

void Halt(int code) {
  machine().halt(code);
}

// Returned by reference, so callers both read the current exit procedure and install a new one
// through it.
PFV& ExitProc() {
  return machine().dos.exit_proc;
}

void Write(std::string_view text) {
  machine().write_stdout(text);
}

void WriteLn(std::string_view text) {
  machine().write_stdout(text);
  // Every line ends in CR LF, the DOS line ending.
  machine().write_stdout("\r\n");
}

void Delay(uint16_t ms) {
  machine().delay(ms);
}

void Randomize() {
  machine().dos.randomize(machine().clock.now());
}

uint16_t Random(uint16_t n) {
  return machine().dos.random(n);
}

// Answers from the machine's configured FPU flag.
bool Test8087() {
  return machine().config().has_fpu;
}
