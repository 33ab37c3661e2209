/*
 * Takes an exclusive flock on a file named after the index and keeps its descriptor open for as
 * long as the lock should last.
 */
#include "library/scan_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantix::library {
namespace {

constexpr char kLockSuffix[] = ".scan-lock";

}  // namespace

std::expected<ScanLock, std::string> ScanLock::acquire(const std::filesystem::path& index_file) {
  auto file = index_file.string() + kLockSuffix;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected("cannot open " + file + ": " + std::strerror(errno));
  int locked;
  do {
    // A signal may interrupt the wait, so EINTR means wait again.
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    // Taken before close, which may change errno.
    std::string reason = std::strerror(errno);
    ::close(fd);
    return std::unexpected("cannot lock " + file + ": " + reason);
  }
  return ScanLock(fd);
}

ScanLock::~ScanLock() {
  // Closing releases the lock; a moved-from object holds -1 and closes nothing.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vantix::library
