// Runs another program (ffmpeg) with an argument list, never through a shell, so that file
// names cannot change what the command does. The child gets a process group of its own: a
// Ctrl-C in the terminal reaches only the recorder, which decides what becomes of the
// child; and it dies with the recorder, however that ends (SIGKILL too), so no encoder is
// left running. Its standard output and error go to an unnamed temporary file, read when it
// failed or for what it tells.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

class Child {
 public:
  // Starts argv[0] (looked up in PATH) with a pipe to its standard input when pipe_input,
  // else with /dev/null; throws HostError when it cannot be started.
  Child(const std::vector<std::string>& argv, bool pipe_input);
  // Kills a child still running and reaps it.
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Writes to the child's standard input; false once the child stopped reading.
  bool write(const void* data, size_t bytes);
  // Closes the pipe and waits for the child's end: its exit code (-1 when it did not exit
  // by itself), or nothing (the child killed) as soon as more stop signals have come than
  // stop_signals, the count the caller saw when the work was still to be kept.
  std::optional<int> finish(int stop_signals);
  // What the child wrote to its standard output and error.
  std::string output() const;
  // The last line of it.
  std::string last_error_line() const;

 private:
  void kill_and_reap();

  int pid_ = -1;
  int fd_ = -1;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors_{nullptr, &std::fclose};
};

// Whether a program of that name is found in PATH.
bool program_in_path(const std::string& name);

}  // namespace host
