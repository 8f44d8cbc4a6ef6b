// An open file of the run-time's file unit: bytes and a position, on the real disk or in
// memory. The file unit cannot tell which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pc {

class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // The size in bytes; -1 when it cannot be told.
  virtual int64_t size() = 0;
  virtual int64_t position() = 0;
  // Any position from 0 on, past the end too (reads there get nothing); false when the
  // position cannot be set.
  virtual bool seek(int64_t position) = 0;
  // Up to count bytes from the position on, moving past them; got receives how many were
  // read. False on a read error.
  virtual bool read(void* buffer, size_t count, size_t& got) = 0;
  // Whether writes may go to the file: false for one opened for reading only.
  virtual bool writable() const = 0;
  // count bytes at the position, moving past them; false when they could not all be
  // written (a file that is not writable takes none).
  virtual bool write(const void* buffer, size_t count) = 0;
};

// The regular file at path, opened for reading and writing (the run-time's default file
// mode), or for reading only when the user may read it but not write it, as read-only media
// open. Null, with the system's error number in error, when it cannot be opened; a path
// that names no regular file (a folder, a pipe, a device, a socket) is refused without
// waiting for anything, error EISDIR for a folder and EACCES for the rest.
std::unique_ptr<OpenFile> open_disk_file(const std::string& path, int& error);
// A file over bytes held in memory, for reading only; it keeps them while it is open.
std::unique_ptr<OpenFile> open_memory_file(std::shared_ptr<const std::vector<uint8_t>> bytes);

}  // namespace pc
