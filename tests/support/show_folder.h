// A folder for a run of the music program in the test's own process: the module as data.ZEB
// (the default one unless given) and the card's setting, as the play command sets them up,
// made the current folder for the length of a test.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace korb_test {

class ShowFolder {
 public:
  explicit ShowFolder(const std::string& name, const std::vector<uint8_t>& module = {})
      : scratch_(name) {
    const auto data = scratch_.path() / "data.ZEB";
    if (module.empty()) {
      std::filesystem::copy_file(KORB_DEFAULT_MODULE, data);
    } else {
      std::ofstream(data, std::ios::binary)
          .write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
    }
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
    ::setenv("ULTRASND", "240,1,1,11,5", 1);
  }
  ~ShowFolder() { std::filesystem::current_path(before_); }
  ShowFolder(const ShowFolder&) = delete;
  ShowFolder& operator=(const ShowFolder&) = delete;

 private:
  ScratchDir scratch_;
  std::filesystem::path before_;
};

}  // namespace korb_test
