#include "pc/file.h"

#include "pc/machine/machine.h"

namespace {
constexpr int kFileNotFound = 2, kFileNotOpen = 103, kDiskReadError = 100;

void fail(int code) {
  pc::machine().dos.fail_io(code);
}
}  // namespace

void Assign(File& f, const std::string& name) {
  f.handle.reset();
  f.name = name;
}

void Reset(File& f) {
  f.handle.reset(std::fopen(f.name.c_str(), "r+b"));
  if (!f.handle) fail(kFileNotFound);
}

void Close(File& f) {
  if (!f.handle) return fail(kFileNotOpen);
  f.handle.reset();
}

int IOResult() {
  return pc::machine().dos.take_io_result();
}

int32_t FileSize(File& f) {
  if (!f.handle) return fail(kFileNotOpen), 0;
  const long pos = std::ftell(f.handle.get());
  std::fseek(f.handle.get(), 0, SEEK_END);
  const long size = std::ftell(f.handle.get());
  std::fseek(f.handle.get(), pos, SEEK_SET);
  return size < 0 || size > INT32_MAX ? 0 : int32_t(size);
}

int32_t FilePos(File& f) {
  if (!f.handle) return fail(kFileNotOpen), 0;
  return int32_t(std::ftell(f.handle.get()));
}

void Seek(File& f, int32_t pos) {
  if (!f.handle) return fail(kFileNotOpen);
  if (pos < 0 || std::fseek(f.handle.get(), pos, SEEK_SET) != 0) fail(kDiskReadError);
}

void BlockRead(File& f, void* buffer, uint32_t count, uint32_t& result) {
  result = 0;
  if (!f.handle) return fail(kFileNotOpen);
  result = uint32_t(std::fread(buffer, 1, count, f.handle.get()));
  if (std::ferror(f.handle.get())) fail(kDiskReadError);
}
