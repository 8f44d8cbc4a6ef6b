/*
 * Gives the file unit two interchangeable OpenFile kinds: DiskFile over a C stdio stream made from
 * a checked descriptor, and MemoryFile over a shared byte vector with its own position.
 * open_disk_file opens read-write, falls back to read-only on permission or read-only-media
 * errors, refuses anything but a regular file, and only then hands the descriptor to fdopen.
 * open_memory_file only wraps the bytes, so replacing a MemoryDisk entry later leaves an open
 * MemoryFile on the vector it started with.
 */
#include "pc/machine/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace pc {

namespace {

class DiskFile final : public OpenFile {
 public:
  DiskFile(std::FILE* f, bool writable) : file_(f, &std::fclose), writable_(writable) {}

  // Finds the size by seeking to the end and back, so the read position is the same afterwards.
  int64_t size() override {
    const long pos = std::ftell(file_.get());
    std::fseek(file_.get(), 0, SEEK_END);
    const long size = std::ftell(file_.get());
    std::fseek(file_.get(), pos, SEEK_SET);
    return size;
  }
  int64_t position() override { return std::ftell(file_.get()); }
  bool seek(int64_t position) override {
    return std::fseek(file_.get(), long(position), SEEK_SET) == 0;
  }
  bool read(void* buffer, size_t count, size_t& got) override {
    got = std::fread(buffer, 1, count, file_.get());
    return std::ferror(file_.get()) == 0;
  }
  bool writable() const override { return writable_; }
  bool write(const void* buffer, size_t count) override {
    // Between reading and writing a stream must be positioned or flushed.
    if (!writable_ || std::fseek(file_.get(), 0, SEEK_CUR) != 0) return false;
    // The flush result counts too, so bytes the stream buffered but could not pass on to the file
    // still make the write report false.
    const bool all = std::fwrite(buffer, 1, count, file_.get()) == count;
    return std::fflush(file_.get()) == 0 && all;
  }

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
  bool writable_;
};

class MemoryFile final : public OpenFile {
 public:
  explicit MemoryFile(std::shared_ptr<const std::vector<uint8_t>> bytes)
      : bytes_(std::move(bytes)) {}

  int64_t size() override { return int64_t(bytes_->size()); }
  int64_t position() override { return position_; }
  bool seek(int64_t position) override {
    position_ = position;
    return true;
  }
  bool read(void* buffer, size_t count, size_t& got) override {
    // Held at 0 because a seek may go past the end; a read there gets 0 bytes and still returns
    // true.
    const int64_t left = std::max<int64_t>(0, size() - position_);
    got = size_t(std::min<int64_t>(left, int64_t(count)));
    if (got > 0) std::memcpy(buffer, bytes_->data() + position_, got);
    position_ += int64_t(got);
    return true;
  }
  bool writable() const override { return false; }
  bool write(const void*, size_t) override { return false; }

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<OpenFile> open_disk_file(const std::string& path, int& error) {
  // Without O_NONBLOCK the open of a pipe would wait for a writer, for ever.
  constexpr int kFlags = O_NONBLOCK | O_CLOEXEC;
  bool writable = true;
  int fd = ::open(path.c_str(), O_RDWR | kFlags);
  // Only these permission and read-only errors earn a read-only retry; any other error, such as a
  // missing file, falls through to the failure below with errno from the first open.
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | kFlags);
  }
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    error = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // O_NONBLOCK has just been cleared, now that the descriptor is known to be a regular file, so
  // the stream runs in ordinary blocking mode; the fdopen mode matches how the descriptor was
  // opened.
  std::FILE* f = ::fdopen(fd, writable ? "r+b" : "rb");
  // On failure the descriptor is still open and is closed here; after success the stream owns it
  // and fclose closes both.
  if (f == nullptr) {
    error = errno;
    ::close(fd);
    return nullptr;
  }
  error = 0;
  return std::make_unique<DiskFile>(f, writable);
}

std::unique_ptr<OpenFile> open_memory_file(std::shared_ptr<const std::vector<uint8_t>> bytes) {
  return std::make_unique<MemoryFile>(std::move(bytes));
}

}  // namespace pc
