#include "pc/machine/open_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace pc {

namespace {

class DiskFile final : public OpenFile {
 public:
  explicit DiskFile(std::FILE* f) : file_(f, &std::fclose) {}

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

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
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
    const int64_t left = std::max<int64_t>(0, size() - position_);
    got = size_t(std::min<int64_t>(left, int64_t(count)));
    if (got > 0) std::memcpy(buffer, bytes_->data() + position_, got);
    position_ += int64_t(got);
    return true;
  }

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<OpenFile> open_disk_file(const std::string& path, int& error) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  error = f == nullptr ? errno : 0;
  if (f == nullptr) return nullptr;
  return std::make_unique<DiskFile>(f);
}

std::unique_ptr<OpenFile> open_memory_file(std::shared_ptr<const std::vector<uint8_t>> bytes) {
  return std::make_unique<MemoryFile>(std::move(bytes));
}

}  // namespace pc
