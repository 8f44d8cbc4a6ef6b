#include "host/headless/subprocess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/common/errors.h"
#include "host/common/signals.h"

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

// Frees the spawn attributes and file actions on every way out.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

}  // namespace

Child::Child(const std::vector<std::string>& argv, bool pipe_input) {
  errors_.reset(std::tmpfile());
  if (!errors_)
    throw HostError(std::string("cannot start ") + argv[0] + ": " + std::strerror(errno));
  int fds[2] = {-1, -1};
  if (pipe_input && pipe2(fds, O_CLOEXEC) != 0)
    throw HostError(std::string("cannot start ") + argv[0] + ": " + std::strerror(errno));
  SpawnSetup setup;
  posix_spawnattr_setpgroup(&setup.attr, 0);
  // The child starts with the default signal actions, whatever the recorder ignores.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  if (pipe_input)
    posix_spawn_file_actions_adddup2(&setup.actions, fds[0], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, fileno(errors_.get()), STDERR_FILENO);
  auto args = c_argv(argv);
  const int rc =
      posix_spawnp(&pid_, argv[0].c_str(), &setup.actions, &setup.attr, args.data(), environ);
  if (pipe_input) close(fds[0]);
  if (rc != 0) {
    pid_ = -1;
    if (pipe_input) close(fds[1]);
    throw HostError("cannot start " + argv[0] + ": " + std::strerror(rc));
  }
  fd_ = pipe_input ? fds[1] : -1;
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

std::string Child::last_error_line() const {
  std::FILE* f = errors_.get();
  if (f == nullptr || std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) return {};
  std::string text;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t start = text.find_last_of('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

bool program_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  const std::string dirs = path;
  for (size_t at = 0; at <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string dir = end > at ? dirs.substr(at, end - at) : ".";
    const std::string candidate = dir + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return true;
    at = end + 1;
  }
  return false;
}

}  // namespace host
