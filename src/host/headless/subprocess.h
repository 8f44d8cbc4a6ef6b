// Runs another program (ffmpeg) with an argument list, never through a shell, so that file
// names cannot change what the command does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// A child process whose standard input is a pipe we write to.
class PipeTo {
 public:
  // Throws HostError when the program cannot be started.
  explicit PipeTo(const std::vector<std::string>& argv);
  ~PipeTo();
  PipeTo(const PipeTo&) = delete;
  PipeTo& operator=(const PipeTo&) = delete;

  // False once the child stopped reading.
  bool write(const void* data, size_t bytes);
  // Closes the pipe and waits; the child's exit code (-1 when it did not exit normally).
  int finish();

 private:
  int pid_ = -1;
  int fd_ = -1;
};

// Runs a program to its end and returns its exit code (-1 when it could not run).
int run_and_wait(const std::vector<std::string>& argv);

}  // namespace host
