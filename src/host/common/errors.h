// How a host reports its own failures: an exception that ends the run, and the exit codes
// that the hosts add to the program's own.
#pragma once

#include <stdexcept>

namespace host {

// A failure of the host itself (a file it cannot write, no display): exit code 70.
struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int kExitUsage = 64;        // a bad host option or setting
constexpr int kExitHostFailure = 70;  // the host could not do its part

}  // namespace host
