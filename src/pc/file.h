// Untyped files of the DOS run-time with record size 1: bind a name, open, read blocks,
// seek, size, close. Operations report failure through IOResult, as with I/O checks off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pc {
class OpenFile;
}

struct File {
  File();
  ~File();
  File(File&&) noexcept;
  File& operator=(File&&) noexcept;

  std::string name;
  std::unique_ptr<pc::OpenFile> handle;  // null while the file is closed
};

void Assign(File& f, const std::string& name);
// Opens for reading and writing (the run-time's default file mode); a file the user may
// read but not write opens for reading, as on read-only media, and writes to it fail.
void Reset(File& f);
void Close(File& f);
// The result of the last file operation: 0 when it succeeded; reading it clears it.
int IOResult();
int32_t FileSize(File& f);
int32_t FilePos(File& f);
void Seek(File& f, int32_t pos);
// Reads up to count bytes; result receives how many were read.
void BlockRead(File& f, void* buffer, uint32_t count, uint32_t& result);
// Writes count bytes; result receives how many were written.
void BlockWrite(File& f, const void* buffer, uint32_t count, uint32_t& result);
