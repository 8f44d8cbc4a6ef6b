// A fresh folder below the system's temporary folder for one test's files, removed with
// everything in it when the last holder lets go, so that tests leave nothing behind.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace korb_test {

class ScratchDir {
 public:
  // The process id keeps test processes that run at the same time apart.
  explicit ScratchDir(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() /
             ("korb_tests-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// Shared, so that copies of what holds it (a recorder run) keep the folder alive.
inline std::shared_ptr<const ScratchDir> scratch_dir(const std::string& name) {
  return std::make_shared<const ScratchDir>(name);
}

}  // namespace korb_test
