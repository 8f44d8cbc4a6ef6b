// Runs a built program as its own process in a session of its own (so that a signal can go
// to its whole process group, as a terminal's Ctrl-C does), through /bin/sh for the
// redirections and limits a case needs; waits for it with a deadline.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/recorder.h"

namespace korb_test {

class Started {
 public:
  // Runs `command` with /bin/sh -c in dir; the command should exec the program last, so
  // that the process is the program itself.
  Started(const std::filesystem::path& dir, const std::string& command) : dir_(dir) {
    pid_ = session_ = ::fork();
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
  // The session the command runs in, whose id is its first process's: it stays after the
  // process is gone, to look for what the process left running.
  pid_t session() const { return session_; }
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
    killed_by_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + killed_by_;
    return exit_code_;
  }
  // The signal that killed the process (0: it exited by itself), once wait saw its end.
  int killed_by() const { return killed_by_; }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  pid_t session_ = -1;
  int exit_code_ = -1;
  int killed_by_ = 0;
};

// The processes still running in a session, by name (zombies count as gone: they run
// nothing, and a container's first process may never reap them).
inline std::vector<std::string> processes_in_session(pid_t session) {
  std::vector<std::string> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = read_file(entry.path() / "stat");
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    long parent = 0, group = 0, sid = 0;
    if (rest >> state >> parent >> group >> sid && sid == session && state != 'Z')
      found.push_back(stat.substr(open + 1, close - open - 1));
  }
  return found;
}

// The prefix of a command that runs it as a user who owns none of the test's files and
// belongs to none of their groups (nobody), when the tests run as root; empty otherwise.
// Root may read and write any file, so a permission a case sets up shows only so.
inline std::string as_another_user() {
  return ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
}

// Every file a run left in its folder, sorted, but for the case's own: its standard output
// and error, a bin folder of fakes and the module it was given.
inline std::vector<std::string> files_left(const std::filesystem::path& dir) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "stdout.txt" && name != "stderr.txt" && name != "bin" && name != "data.ZEB")
      left.push_back(name);
  }
  std::sort(left.begin(), left.end());
  return left;
}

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

// What still runs in the session after a grace period for the processes on their way out:
// nothing, once everything a program started has ended with it.
inline std::vector<std::string> still_running(pid_t session) {
  wait_until([&] { return processes_in_session(session).empty(); }, std::chrono::seconds(5));
  return processes_in_session(session);
}

}  // namespace korb_test
