// Runs a built program as its own process in a session of its own (so that a signal can go
// to its whole process group, as a terminal's Ctrl-C does), through /bin/sh for the
// redirections and limits a case needs; waits for it with a deadline.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/recorder.h"

namespace korb_test {

class Started {
 public:
  // Runs `command` with /bin/sh -c in dir; the command should exec the program last, so
  // that the process is the program itself.
  Started(const std::filesystem::path& dir, const std::string& command) : dir_(dir) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Started() {
    if (pid_ > 0) {
      ::kill(-pid_, SIGKILL);
      wait(std::chrono::seconds(5));
    }
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  pid_t pid() const { return pid_; }
  void signal(int sig) const { ::kill(pid_, sig); }
  void signal_group(int sig) const { ::kill(-pid_, sig); }
  bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  // The exit code (128 + the signal when a signal ended it), or -1 when it still ran at the
  // deadline (it is then killed).
  int wait(std::chrono::milliseconds deadline) {
    if (pid_ <= 0) return exit_code_;
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return exit_code_ = -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit_code_;
  }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int exit_code_ = -1;
};

// Polls until ready() or the deadline; whether it became ready.
inline bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Lines in a file so far (a hash log grows by one a frame).
inline size_t line_count(const std::filesystem::path& path) {
  const std::string text = read_file(path);
  return size_t(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace korb_test
