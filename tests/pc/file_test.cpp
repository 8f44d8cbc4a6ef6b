// The file unit over a disk file and over a file in the machine's memory: every case runs on
// both and must read the same, and as the run-time reports it.
#include "pc/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pc/machine/machine.h"
#include "support/scratch_dir.h"

namespace {

constexpr int kBytes = 40;

std::vector<uint8_t> contents() {
  std::vector<uint8_t> v(kBytes);
  for (int i = 0; i < kBytes; ++i) v[size_t(i)] = uint8_t(3 * i + 1);
  return v;
}

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::machine().reset(pc::MachineConfig{});
    scratch_ = korb_test::scratch_dir("file_unit");
    const auto bytes = contents();
    std::ofstream(disk_name(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), kBytes);
    pc::machine().memory_disk.put(kMemoryName, bytes);
  }
  std::string disk_name() const { return (scratch_->path() / "data.bin").string(); }
  static constexpr const char* kMemoryName = "data.ZEB";

 private:
  std::shared_ptr<const korb_test::ScratchDir> scratch_;
};

// Notes what each operation gave, "what=value" or "what[bytes]", then the I/O result it
// left.
struct Log {
  std::ostringstream out;
  void io(const char* what) { out << what << ' ' << IOResult() << "; "; }
  void value(const char* what, int64_t v) { out << what << '=' << v << ' ' << IOResult() << "; "; }
};

void read_block(File& f, uint32_t count, Log& log) {
  uint8_t buffer[64] = {};
  uint32_t got = 99;
  BlockRead(f, buffer, count, got);
  log.out << "read[";
  for (uint32_t i = 0; i < got; ++i) log.out << (i ? " " : "") << int(buffer[i]);
  log.io("]");
}

struct Case {
  const char* what;
  std::function<void(File&, const std::string& name, Log&)> run;  // after Assign(f, name)
  const char* expected;
};

const Case kCases[] = {
    {"open a missing file",
     [](File& f, const std::string& name, Log& log) {
       Assign(f, name + ".missing");
       Reset(f);
       log.io("reset");
       log.value("size", FileSize(f));
       read_block(f, 4, log);
       Close(f);
       log.io("close");
     },
     "reset 2; size=0 103; read[] 103; close 103; "},
    {"size and position at the start",
     [](File& f, const std::string&, Log& log) {
       Reset(f);
       log.io("reset");
       log.value("size", FileSize(f));
       log.value("pos", FilePos(f));
     },
     "reset 0; size=40 0; pos=0 0; "},
    {"seek and read",
     [](File& f, const std::string&, Log& log) {
       Reset(f);
       Seek(f, 10);
       log.io("seek");
       read_block(f, 4, log);
       log.value("pos", FilePos(f));
       log.value("size", FileSize(f));
       log.value("pos", FilePos(f));
     },
     "seek 0; read[31 34 37 40] 0; pos=14 0; size=40 0; pos=14 0; "},
    {"short read at the end, then nothing",
     [](File& f, const std::string&, Log& log) {
       Reset(f);
       Seek(f, kBytes - 3);
       read_block(f, 10, log);
       read_block(f, 10, log);
       log.value("pos", FilePos(f));
     },
     "read[112 115 118] 0; read[] 0; pos=40 0; "},
    {"seek past the end and before the start",
     [](File& f, const std::string&, Log& log) {
       Reset(f);
       Seek(f, kBytes + 5);
       log.io("seek");
       log.value("pos", FilePos(f));
       read_block(f, 4, log);
       Seek(f, -1);
       log.io("seek");
     },
     "seek 0; pos=45 0; read[] 0; seek 100; "},
    {"close, then every operation fails until the next reset",
     [](File& f, const std::string&, Log& log) {
       Reset(f);
       Close(f);
       log.io("close");
       Close(f);
       log.io("close");
       log.value("size", FileSize(f));
       log.value("pos", FilePos(f));
       Seek(f, 0);
       log.io("seek");
       read_block(f, 4, log);
       Reset(f);
       read_block(f, 2, log);
     },
     "close 0; close 103; size=0 103; pos=0 103; seek 103; read[] 103; read[1 4] 0; "},
    {"the first failure is the one reported",
     [](File& f, const std::string&, Log& log) {
       Reset(f);
       Seek(f, -5);
       Close(f);
       Close(f);
       log.io("after three");
       log.io("again");
     },
     "after three 100; again 0; "},
};

TEST_F(FileTest, AFileInMemoryReadsLikeTheSameFileOnDisk) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string logs[2];
    const std::string names[2] = {disk_name(), kMemoryName};
    for (int i = 0; i < 2; ++i) {
      File f;
      Assign(f, names[i]);
      Log log;
      c.run(f, names[i], log);
      logs[i] = log.out.str();
    }
    EXPECT_EQ(logs[0], c.expected) << "disk";
    EXPECT_EQ(logs[1], c.expected) << "memory";
  }
}

TEST_F(FileTest, MemoryComesBeforeTheDiskAndPowerOnEmptiesIt) {
  pc::machine().memory_disk.put(disk_name(), {7, 8, 9});
  File f;
  Assign(f, disk_name());
  Reset(f);
  EXPECT_EQ(FileSize(f), 3);
  Close(f);

  pc::machine().reset(pc::MachineConfig{});
  Assign(f, kMemoryName);
  Reset(f);
  EXPECT_EQ(IOResult(), 2);
  Assign(f, disk_name());
  Reset(f);
  EXPECT_EQ(FileSize(f), kBytes) << "the disk file again";
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(FileTest, TheRunTimeNotesWhatBecameOfEachOpen) {
  const std::string missing =
      (std::filesystem::path(disk_name()).parent_path() / "no.ZEB").string();
  const std::string folder = std::filesystem::path(disk_name()).parent_path().string();
  for (const std::string& name : {disk_name(), std::string(kMemoryName), missing, folder}) {
    File f;
    Assign(f, name);
    Reset(f);
    IOResult();
  }
  const auto& opens = pc::machine().dos.opens();
  EXPECT_EQ(opens.at(disk_name()), 0);
  EXPECT_EQ(opens.at(kMemoryName), 0);
  EXPECT_EQ(opens.at(missing), ENOENT);
  EXPECT_EQ(opens.at(folder), EISDIR) << "a folder cannot be opened for writing";
  pc::machine().reset(pc::MachineConfig{});
  EXPECT_TRUE(pc::machine().dos.opens().empty()) << "forgotten at power-on";
}

}  // namespace
