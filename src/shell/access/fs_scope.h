#pragma once

#include <expected>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace vantix::shell {

// The folders and files the page may touch through the file-system facility
// and the native commands' paths. Every path is resolved (symlinks followed,
// "." and ".." folded) before it is compared, so neither ".." nor a symlink
// inside the scope leads out of it. Safe to use from any thread.
class FsScope final {
 public:
  // The folder and everything below it.
  void allow_folder(const std::filesystem::path& folder);
  // This one file only (one picked through an open or save dialog).
  void allow_file(const std::filesystem::path& file);

  // The resolved path when it lies in the scope; otherwise the error
  // "path outside the file-system scope: " and the path as given.
  std::expected<std::filesystem::path, std::string> check(const std::filesystem::path& path) const;
  // Whether `resolved` (as check() gives it) is one of the allowed folders
  // themselves, or a folder that holds one of them.
  bool is_root(const std::filesystem::path& resolved) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> folders_;
  std::vector<std::filesystem::path> files_;
};

}  // namespace vantix::shell
