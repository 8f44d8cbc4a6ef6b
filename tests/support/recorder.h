// Runs the headless recorder as its own process (one program run per process, as on the
// real machine) and gives back its exit code, outputs and the files it wrote.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace korb_test {

struct RecorderRun {
  int exit_code = -1;
  std::string stdout_bytes;   // the recorder's standard output (the program's bytes)
  std::string stderr_text;    // the host's own messages
  std::filesystem::path dir;  // --out folder of this run
  std::shared_ptr<const ScratchDir> scratch;  // removes dir when the last copy goes
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// recorder_args come before "--", program_args after it; env is a prefix like
// "KORB_NO_FPU=1 ULTRASND=240,1,1,11,5" put before the command. --out is set to dir, which
// is also the current folder of the run; prepare, when given, may put files there first.
inline RecorderRun run_recorder(
    const std::string& name, const std::vector<std::string>& recorder_args,
    const std::vector<std::string>& program_args = {}, const std::string& env = "",
    const std::function<void(const std::filesystem::path& dir)>& prepare = {}) {
  RecorderRun run;
  run.scratch = scratch_dir(name);
  run.dir = run.scratch->path();
  if (prepare) prepare(run.dir);
  std::string cmd = "cd ";
  cmd += shell_quote(run.dir.string());
  cmd += " && env ";
  if (!env.empty()) cmd += env + " ";
  cmd += shell_quote(KORB_RECORDER);
  cmd += " --out ";
  cmd += shell_quote(run.dir.string());
  for (const auto& a : recorder_args) cmd += " " + shell_quote(a);
  cmd += " --";
  for (const auto& a : program_args) cmd += " " + shell_quote(a);
  cmd += " >";
  cmd += shell_quote((run.dir / "recorder.stdout").string());
  cmd += " 2>";
  cmd += shell_quote((run.dir / "recorder.stderr").string());
  const int status = std::system(cmd.c_str());
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.stdout_bytes = read_file(run.dir / "recorder.stdout");
  run.stderr_text = read_file(run.dir / "recorder.stderr");
  return run;
}

struct HashLine {
  uint64_t frame = 0;
  std::string mode;
  int width = 0, height = 0;
  std::string hash;
};

inline std::vector<HashLine> read_hash_log(const std::filesystem::path& path) {
  std::vector<HashLine> lines;
  std::istringstream in(read_file(path));
  HashLine l;
  while (in >> l.frame >> l.mode >> l.width >> l.height >> l.hash) lines.push_back(l);
  return lines;
}

}  // namespace korb_test
