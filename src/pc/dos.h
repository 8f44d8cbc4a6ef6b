// The DOS run-time the program was linked with: command line, standard output, exit code
// and exit procedures, delay, random numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using PFV = void (*)();

// The n-th argument of the command line, "" when there are fewer; 0 is the program name.
std::string ParamStr(int n);
int ParamCount();

// Ends the program: runs the exit procedures (ExitProc chain), then the host takes over.
[[noreturn]] void Halt(int code);
// The current exit procedure; an exit procedure saves the old one and restores it when it
// runs, so the chain goes on.
PFV& ExitProc();

void Write(std::string_view text);
void WriteLn(std::string_view text = {});

// Waits the given milliseconds (on the machine clock).
void Delay(uint16_t ms);

// Seeds the generator from the clock; Random(n) is uniform over 0..n-1.
void Randomize();
uint16_t Random(uint16_t n);

// True when a numeric coprocessor is installed.
bool Test8087();
