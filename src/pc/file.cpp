/*
 * Runs the untyped file calls on the machine: Assign binds a name, Reset opens it, and the other
 * calls work on the open handle. Reset looks in the machine's in-memory disk before the host's
 * disk. Failures are handed to the DOS state through fail, from where IOResult reads them back.
 */
#include "pc/file.h"

#include <cerrno>

#include "pc/machine/machine.h"
#include "pc/machine/open_file.h"

namespace {
// DOS run-time error codes: 2 and 5 when opening, 100 and 101 for reads and writes, 103 for a file
// that is not open.
constexpr int kFileNotFound = 2, kAccessDenied = 5, kFileNotOpen = 103, kDiskReadError = 100,
              kDiskWriteError = 101;

void fail(int code) {
  pc::machine().dos.fail_io(code);
}
}  // namespace

File::File() = default;
File::~File() = default;
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;

void Assign(File& f, const std::string& name) {
  f.handle.reset();
  f.name = name;
}

void Reset(File& f) {
  int error = 0;
  if (auto bytes = pc::machine().memory_disk.find(f.name)) {
    f.handle = pc::open_memory_file(std::move(bytes));
  } else {
    f.handle = pc::open_disk_file(f.name, error);
  }
  // Each open attempt is recorded, whether it succeeded or not.
  pc::machine().dos.record_open(f.name, error);
  // ENOENT maps to file not found; any other failure reports access denied.
  if (!f.handle) fail(error == ENOENT ? kFileNotFound : kAccessDenied);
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
  const int64_t size = f.handle->size();
  // A size below 0 or beyond 32 bits reports 0.
  return size < 0 || size > INT32_MAX ? 0 : int32_t(size);
}

int32_t FilePos(File& f) {
  if (!f.handle) return fail(kFileNotOpen), 0;
  return int32_t(f.handle->position());
}

void Seek(File& f, int32_t pos) {
  if (!f.handle) return fail(kFileNotOpen);
  if (pos < 0 || !f.handle->seek(pos)) fail(kDiskReadError);
}

void BlockRead(File& f, void* buffer, uint32_t count, uint32_t& result) {
  result = 0;
  if (!f.handle) return fail(kFileNotOpen);
  size_t got = 0;
  const bool ok = f.handle->read(buffer, count, got);
  result = uint32_t(got);
  if (!ok) fail(kDiskReadError);
}

void BlockWrite(File& f, const void* buffer, uint32_t count, uint32_t& result) {
  result = 0;
  if (!f.handle) return fail(kFileNotOpen);
  if (!f.handle->writable()) return fail(kAccessDenied);
  if (!f.handle->write(buffer, count)) return fail(kDiskWriteError);
  result = count;
}
