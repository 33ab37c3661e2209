#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <utility>

namespace vantix::library {

// Holds the index's scan lock: one scan at a time reads the folder and writes
// the index, whichever thread or process asks. An exclusive flock on a file
// beside the index, released when this goes out of scope (or the process
// ends).
class ScanLock final {
 public:
  // Waits until no other scan holds the lock.
  static std::expected<ScanLock, std::string> acquire(const std::filesystem::path& index_file);

  ScanLock(ScanLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ScanLock& operator=(ScanLock&&) = delete;
  ScanLock(const ScanLock&) = delete;
  ~ScanLock();

 private:
  explicit ScanLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace vantix::library
