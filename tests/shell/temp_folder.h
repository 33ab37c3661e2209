/*
 * Creates a randomly named directory and deletes it with its contents in the destructor.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace vantix::shell::testing {

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("vantix-shell-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
    // Resolves symlinks in the temporary path so that comparisons with resolved paths hold; the
    // folder must exist first.
    path_ = std::filesystem::canonical(path_);
  }
  // A copy would delete the same folder a second time.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vantix::shell::testing
