/*
 * Wraps a stdio FILE so that every failure becomes a HostError naming the file and the system's
 * reason. A handle is owned when opened from a path or borrowed for standard output, and that
 * decides whether closing calls fclose. After a failure or close the handle is null, so a later
 * write or seek throws with EBADF, while close returns quietly.
 */
#include "host/common/output_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/common/errors.h"

namespace host {

std::string OutputFile::failure(const std::string& name, int error) {
  // An error number of 0 gives "write error" in place of strerror's text.
  return "cannot write " + name + ": " + (error != 0 ? std::strerror(error) : "write error");
}

OutputFile::OutputFile(const std::string& path) : name_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw HostError(failure(path, errno));
}

OutputFile::OutputFile(std::FILE* file, std::string name, bool owned)
    : file_(file), name_(std::move(name)), owned_(owned) {}

OutputFile OutputFile::standard_output() {
  return OutputFile(stdout, "standard output", false);
}

OutputFile::~OutputFile() {
  if (file_ != nullptr && owned_) std::fclose(file_);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      name_(std::move(other.name_)),
      owned_(other.owned_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr && owned_) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    name_ = std::move(other.name_);
    owned_ = other.owned_;
  }
  return *this;
}

void OutputFile::fail(int error) {
  // Closed at once, so that nothing more is tried on a file that failed.
  if (file_ != nullptr && owned_) std::fclose(file_);
  file_ = nullptr;
  throw HostError(failure(name_, error));
}

void OutputFile::write(const void* data, size_t size) {
  if (file_ == nullptr) fail(EBADF);
  if (size == 0) return;
  // errno is cleared first, so a short write that sets no errno reports the generic message rather
  // than a stale reason.
  errno = 0;
  if (std::fwrite(data, 1, size, file_) != size) fail(errno);
}

void OutputFile::seek(long offset) {
  if (file_ == nullptr) fail(EBADF);
  errno = 0;
  if (std::fseek(file_, offset, SEEK_SET) != 0) fail(errno);
}

void OutputFile::close() {
  if (file_ == nullptr) return;
  errno = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) fail(errno);
  // The handle is cleared before fclose, so a failing fclose is not tried again by the destructor.
  std::FILE* file = std::exchange(file_, nullptr);
  if (owned_ && std::fclose(file) != 0) throw HostError(failure(name_, errno));
}

}  // namespace host
