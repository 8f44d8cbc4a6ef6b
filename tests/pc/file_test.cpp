// The file unit over a disk file and over a file in the machine's memory: every case runs on
// both and must read the same, and as the run-time reports it.
#include "pc/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Byte count of the test file; the cases seek relative to it, so the last three bytes start at
// offset 37.
constexpr int kBytes = 40;

// Byte i is 3*i+1, giving 1, 4, 7 up to 118, so each value read back shows its offset: 31 is
// offset 10 and 112 is offset 37.
std::vector<uint8_t> contents() {
  std::vector<uint8_t> v(kBytes);
  for (int i = 0; i < kBytes; ++i) v[size_t(i)] = uint8_t(3 * i + 1);
  return v;
}

class FileTest : public ::testing::Test {
 protected:
  // Each test starts from a reset machine holding the same 40 bytes twice: once in data.bin in a
  // fresh scratch folder, and once in the machine's memory disk under kMemoryName.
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
  // Held for the whole test, so the scratch folder and data.bin outlast every File opened on them.
  std::shared_ptr<const korb_test::ScratchDir> scratch_;
};

// Notes what each operation gave, "what=value" or "what[bytes]", then the I/O result it
// left.
struct Log {
  std::ostringstream out;
  // Reading IOResult() here also clears it, as the case whose log ends in again 0 shows. Each
  // entry therefore holds only what happened since the entry before it.
  void io(const char* what) { out << what << ' ' << IOResult() << "; "; }
  void value(const char* what, int64_t v) { out << what << '=' << v << ' ' << IOResult() << "; "; }
};

void read_block(File& f, uint32_t count, Log& log) {
  uint8_t buffer[64] = {};
  // Starts at 99 rather than 0, so read[] in a log shows that BlockRead set the count itself.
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

// Each log is expected word for word from the disk file and the memory file alike. The number
// after each entry is the IOResult code: 2 for a missing file, 100 for a seek before the start,
// and 103 for any use of a file that is not open.
const Case kCases[] = {
    {"open a missing file",
     [](File& f, const std::string& name, Log& log) {
       // Re-assigns to a name that exists neither on disk nor in memory. Reset fails with 2 and
       // leaves the file unopened, so size, read and close each give 103.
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
       // Offset 10 holds 31, so a four-byte read gives 31 34 37 40 and leaves the position at 14;
       // FileSize must not move it.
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
       // Offset 37 leaves three bytes. A ten-byte read returns those three with result 0 rather
       // than an error, and the next read returns none, still with 0.
       Seek(f, kBytes - 3);
       read_block(f, 10, log);
       read_block(f, 10, log);
       log.value("pos", FilePos(f));
     },
     "read[112 115 118] 0; read[] 0; pos=40 0; "},
    {"seek past the end and before the start",
     [](File& f, const std::string&, Log& log) {
       Reset(f);
       // A seek to 45, past the 40 bytes, succeeds and FilePos reports it, but a read there
       // returns nothing. Only a negative position fails, with 100.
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
       // Only the first Close succeeds. From then on each operation gives 103 and reads nothing
       // until Reset reopens the file at offset 0, giving bytes 1 and 4.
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
       // The failing Seek's 100 is not read before the two Closes, yet it is what the next read of
       // IOResult reports; that read clears it, so the one after gives 0.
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
    // The disk file goes by its full path and the memory file by its bare name. Both run the same
    // case, and each log must match the same expected text.
    const std::string names[2] = {disk_name(), kMemoryName};
    for (int i = 0; i < 2; ++i) {
      // A fresh File for each run, assigned before the case runs, as the run member expects.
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
  // Puts three bytes into memory under the disk file's own path. Opening that path then finds the
  // memory copy first, with size 3 instead of 40.
  pc::machine().memory_disk.put(disk_name(), {7, 8, 9});
  File f;
  Assign(f, disk_name());
  Reset(f);
  EXPECT_EQ(FileSize(f), 3);
  Close(f);

  // Power-on empties the memory disk. The memory-only name is then missing (2), and the disk path
  // falls back to the 40-byte disk file.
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
  const std::filesystem::path folder = std::filesystem::path(disk_name()).parent_path();
  const std::string missing = (folder / "no.ZEB").string();
  const std::string pipe = (folder / "pipe.ZEB").string();
  // A named pipe with no writer, used to show that a file that is not regular is refused rather
  // than opened.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::string device = "/dev/null";
  // Only regular files open: a pipe without a writer, opened as a file is, would wait.
  for (const std::string& name :
       {disk_name(), std::string(kMemoryName), missing, folder.string(), pipe, device}) {
    File f;
    Assign(f, name);
    Reset(f);
    // A folder, a pipe and a device are refused with 5, the missing name gives 2, and both real
    // files give 0.
    const bool refused = name == folder.string() || name == pipe || name == device;
    EXPECT_EQ(IOResult(), name == missing ? 2 : refused ? 5 : 0) << name;
  }
  // For each name opened, the run-time keeps the errno its open ended with. That is 0 for both
  // files, including the one in memory, ENOENT for the missing name and EISDIR for the folder. The
  // pipe and the device both get EACCES.
  const auto& opens = pc::machine().dos.opens();
  EXPECT_EQ(opens.at(disk_name()), 0);
  EXPECT_EQ(opens.at(kMemoryName), 0);
  EXPECT_EQ(opens.at(missing), ENOENT);
  EXPECT_EQ(opens.at(folder.string()), EISDIR);
  EXPECT_EQ(opens.at(pipe), EACCES);
  EXPECT_EQ(opens.at(device), EACCES);
  pc::machine().reset(pc::MachineConfig{});
  EXPECT_TRUE(pc::machine().dos.opens().empty()) << "forgotten at power-on";
}

// The file unit as a user who is not root sees it: root may write any file, so a root test
// looks through another user's eyes meanwhile (nobody's, of no group of the files).
class AsAnotherUser {
 public:
  static constexpr uid_t kNobody = 65534;
  // Only a root run switches ids. The group goes first, because once the effective user is no
  // longer root, setegid would not be allowed.
  AsAnotherUser() : root_(::geteuid() == 0) {
    if (root_) {
      EXPECT_TRUE(::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0);
    }
  }
  // Undoes the switch in reverse order: the effective user must be root again before setegid(0)
  // can succeed.
  ~AsAnotherUser() {
    if (root_) {
      EXPECT_TRUE(::seteuid(0) == 0 && ::setegid(0) == 0);
    }
  }
  // Not copyable, so only one object ever restores the ids.
  AsAnotherUser(const AsAnotherUser&) = delete;
  AsAnotherUser& operator=(const AsAnotherUser&) = delete;

 private:
  bool root_;
};

// What becomes of a write after the open, by the file's permissions: a file that may only
// be read opens for reading, and a write to it is refused as DOS refuses one to a
// read-only file (access denied), leaving the file as it was.
TEST_F(FileTest, AFileThatMayOnlyBeReadOpensForReadingAndRefusesWrites) {
  struct Case {
    const char* what;
    std::filesystem::perms perms;
    const char* expected;  // the log of reset, read, write, read on
  };
  using std::filesystem::perms;
  // Each permission is given to owner and others alike, so a run as the owner and a root run seen
  // as nobody get the same result.
  const Case cases[] = {
      {"readable and writable",
       perms::owner_read | perms::owner_write | perms::others_read | perms::others_write,
       "reset 0; read[1 4] 0; write=2 0; read[13] 0; "},
      {"readable only", perms::owner_read | perms::others_read,
       "reset 0; read[1 4] 0; write=0 5; read[7] 0; "},
      {"neither", perms::none, "reset 5; read[] 103; write=0 103; read[] 103; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = contents();
    // Rewritten each round, because a case that is allowed to write changes bytes 2 and 3.
    std::ofstream(disk_name(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), kBytes);
    // Set after the file is written, so that write itself is never refused.
    std::filesystem::permissions(disk_name(), c.perms);
    Log log;
    {
      // Scoped so the ids come back before the checks below and before the permissions are
      // restored, which nobody could not do on a file it does not own.
      const AsAnotherUser user;
      File f;
      Assign(f, disk_name());
      Reset(f);
      log.io("reset");
      read_block(f, 2, log);
      const uint8_t two[2] = {9, 9};
      uint32_t written = 99;
      // The two-byte read left the position at 2. An allowed write puts 9 9 at offsets 2 and 3,
      // and the next read gets offset 4 (13). A refused write writes 0 bytes with result 5 and
      // leaves the position, so the next read gets offset 2 (7).
      BlockWrite(f, two, 2, written);
      log.value("write", written);
      read_block(f, 1, log);
      Close(f);
      // Clears any code Close left, so it cannot show up in the next round's log.
      IOResult();
    }
    EXPECT_EQ(log.out.str(), c.expected);
    // Restores owner access so the ifstream below can read the file, whatever the case set.
    std::filesystem::permissions(disk_name(), perms::owner_all);
    const bool wrote = std::string(c.expected).find("write=2") != std::string::npos;
    std::ifstream in(disk_name(), std::ios::binary);
    std::vector<char> now(kBytes);
    in.read(now.data(), kBytes);
    // Offset 2 held 7 (3*2+1); it is 9 only when the expected log shows two bytes written.
    EXPECT_EQ(now[2], wrote ? 9 : 7) << "the file on disk";
  }
}

TEST_F(FileTest, AFileInMemoryIsReadOnly) {
  File f;
  Assign(f, kMemoryName);
  Reset(f);
  const uint8_t one = 1;
  uint32_t written = 99;
  // A write to a memory file writes nothing: the count comes back 0 and the result is 5, as for a
  // disk file that may only be read.
  BlockWrite(f, &one, 1, written);
  EXPECT_EQ(IOResult(), 5);
  EXPECT_EQ(written, 0u);
}

}  // namespace
