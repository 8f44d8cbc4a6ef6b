// A file a host writes: every write, the flush and the close are checked, and a failure
// ends the run with HostError "cannot write NAME: reason", the reason from the system.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace host {

class OutputFile {
 public:
  // Creates (or truncates) the file at path; throws HostError when it cannot.
  explicit OutputFile(const std::string& path);
  // The process's standard output, named "standard output" in messages; close() flushes it
  // and leaves it open.
  static OutputFile standard_output();
  // Closes without a word: after a failure elsewhere, nothing more is reported.
  ~OutputFile();
  OutputFile(OutputFile&&) noexcept;
  OutputFile& operator=(OutputFile&&) noexcept;

  void write(const void* data, size_t size);
  void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
  // Moves to byte offset from the start (to patch a header).
  void seek(long offset);
  // Writes out what is buffered and closes; throws HostError when anything failed.
  void close();
  const std::string& name() const { return name_; }

  // The failure as the hosts report it, with the reason the system gave in error (an errno).
  static std::string failure(const std::string& name, int error);

 private:
  OutputFile(std::FILE* file, std::string name, bool owned);
  [[noreturn]] void fail(int error);

  std::FILE* file_ = nullptr;
  std::string name_;
  bool owned_ = true;
};

}  // namespace host
