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
};

// The file at path, opened for reading and writing (the run-time's default file mode);
// null, with the system's error number in error, when it cannot be.
std::unique_ptr<OpenFile> open_disk_file(const std::string& path, int& error);
// A file over bytes held in memory; it keeps them while it is open.
std::unique_ptr<OpenFile> open_memory_file(std::shared_ptr<const std::vector<uint8_t>> bytes);

}  // namespace pc
