#include "host/headless/subprocess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "host/common/errors.h"
#include "host/common/signals.h"
#include "host/common/split.h"

extern char** environ;

namespace host {

namespace {

constexpr std::chrono::milliseconds kWaitPoll{10};  // how soon a stop signal ends a wait

std::vector<char*> c_argv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// The program's file in PATH (a name with a slash is taken as it is).
std::optional<std::string> find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  for (const std::string_view dir : split(path, ':')) {
    const std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::nullopt;
}

// In the child between fork and exec (async-signal-safe calls only): it dies with the
// recorder, however the recorder ends, lives in a process group of its own and starts with
// the default signal actions, whatever the recorder ignores. Reports a failed exec's errno
// through report.
[[noreturn]] void become(const char* file, char* const* argv, pid_t parent, int input, int errors,
                         int report) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);  // the recorder ended before the line above
  setpgid(0, 0);
  for (const int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
  if (dup2(input, STDIN_FILENO) >= 0 && dup2(errors, STDOUT_FILENO) >= 0 &&
      dup2(errors, STDERR_FILENO) >= 0)
    execve(file, argv, environ);
  const int error = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(report, &error, sizeof error);
  _exit(127);
}

// A pair of file descriptors closed on every way out.
struct Pipe {
  int fds[2] = {-1, -1};
  ~Pipe() {
    for (const int fd : fds)
      if (fd >= 0) close(fd);
  }
  int take(int end) { return std::exchange(fds[end], -1); }
};

}  // namespace

Child::Child(const std::vector<std::string>& argv, bool pipe_input) {
  const auto cannot = [&](int error) {
    return HostError("cannot start " + argv[0] + ": " + std::strerror(error));
  };
  errors_.reset(std::tmpfile());
  if (!errors_) throw cannot(errno);
  const auto file = find_program(argv[0]);
  if (!file) throw cannot(ENOENT);
  Pipe input, report;
  if (pipe_input ? pipe2(input.fds, O_CLOEXEC) != 0
                 : (input.fds[0] = open("/dev/null", O_RDONLY | O_CLOEXEC)) < 0)
    throw cannot(errno);
  if (pipe2(report.fds, O_CLOEXEC) != 0) throw cannot(errno);
  auto args = c_argv(argv);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) throw cannot(errno);
  if (pid_ == 0)
    become(file->c_str(), args.data(), parent, input.fds[0], fileno(errors_.get()), report.fds[1]);
  setpgid(pid_, pid_);  // as the child does, so that it holds before either runs on
  close(report.take(1));
  int error = 0;
  ssize_t got = 0;
  while ((got = read(report.fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  if (got == sizeof error) {  // the exec failed
    kill_and_reap();
    throw cannot(error);
  }
  fd_ = pipe_input ? input.take(1) : -1;
  std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading shows as a failed write
}

Child::~Child() {
  if (fd_ >= 0) close(fd_);
  if (pid_ > 0) kill_and_reap();
}

void Child::kill_and_reap() {
  ::kill(-pid_, SIGKILL);  // its whole group: whatever it started goes too
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

bool Child::write(const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (bytes > 0 && fd_ >= 0) {
    const ssize_t n = ::write(fd_, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= size_t(n);
  }
  return fd_ >= 0;
}

std::optional<int> Child::finish(int stop_signals) {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (pid_ < 0) return -1;
  for (;;) {
    int status = 0;
    const int done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (done < 0 && errno != EINTR) {
      pid_ = -1;
      return -1;
    }
    if (stop_signal_count() > stop_signals) {
      kill_and_reap();
      return std::nullopt;
    }
    std::this_thread::sleep_for(kWaitPoll);
  }
}

std::string Child::output() const {
  std::FILE* f = errors_.get();
  if (f == nullptr || std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) return {};
  std::string text;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

std::string Child::last_error_line() const {
  std::string text = output();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t start = text.find_last_of('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

bool program_in_path(const std::string& name) {
  return find_program(name).has_value();
}

}  // namespace host
