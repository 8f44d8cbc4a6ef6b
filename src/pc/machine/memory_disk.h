// Files held in memory under their names, for hosts and tests that have a file's bytes
// rather than a path on disk. The file unit's Reset looks here before it looks on the real
// disk, so the program reads them as it reads any file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pc {

class MemoryDisk {
 public:
  using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

  // Adds the file, or replaces its bytes; a file already open keeps the bytes it had.
  void put(const std::string& name, std::vector<uint8_t> bytes) {
    files_[name] = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  }
  void remove(const std::string& name) { files_.erase(name); }
  void clear() { files_.clear(); }
  // The file's bytes; null when there is no file of that name.
  Bytes find(const std::string& name) const {
    const auto it = files_.find(name);
    return it == files_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, Bytes, std::less<>> files_;
};

}  // namespace pc
