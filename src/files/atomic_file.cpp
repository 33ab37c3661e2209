#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>
#include <system_error>
#include <vector>

namespace vantix::files {
namespace {

constexpr int kMaxNameAttempts = 16;

std::string os_error_text(int code) { return std::generic_category().message(code); }

class FileDescriptor final {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now so that a failed close (delayed write error) is reported.
  int close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::filesystem::path temporary_sibling(const std::filesystem::path& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  auto dir = target.parent_path();
  if (dir.empty()) dir = ".";
  return dir / (".vantix-" + std::to_string(random()) + ".part");
}

// Writes every piece, resuming after partial writes, IOV_MAX pieces at a time.
int write_all(int fd, std::span<const std::string_view> pieces) {
  std::vector<iovec> vectors;
  vectors.reserve(pieces.size());
  for (auto piece : pieces) {
    if (!piece.empty()) vectors.push_back({const_cast<char*>(piece.data()), piece.size()});
  }
  std::span<iovec> rest(vectors);
  while (!rest.empty()) {
    ssize_t written = ::writev(fd, rest.data(), static_cast<int>(std::min<std::size_t>(rest.size(), IOV_MAX)));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    auto left = static_cast<std::size_t>(written);
    while (!rest.empty() && left >= rest.front().iov_len) {
      left -= rest.front().iov_len;
      rest = rest.subspan(1);
    }
    if (left > 0) {
      rest.front().iov_base = static_cast<char*>(rest.front().iov_base) + left;
      rest.front().iov_len -= left;
    }
  }
  return 0;
}

}  // namespace

std::expected<void, std::string> replace_file(const std::filesystem::path& target, std::span<const char> bytes) {
  const std::string_view whole(bytes.data(), bytes.size());
  return replace_file(target, std::span(&whole, 1));
}

std::expected<void, std::string> replace_file(const std::filesystem::path& target,
                                              std::span<const std::string_view> pieces) {
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kMaxNameAttempts && fd < 0; ++attempt) {
    temporary = temporary_sibling(target);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return std::unexpected(os_error_text(errno));
  }
  if (fd < 0) return std::unexpected(os_error_text(EEXIST));

  FileDescriptor file(fd);
  int error = write_all(file.get(), pieces);
  if (file.close() != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return std::unexpected(os_error_text(error));
  }
  return {};
}

std::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::unexpected(os_error_text(errno));
  // The size is a hint only: the file may change while it is read.
  std::string content;
  std::size_t capacity = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1;
  int error = 0;
  for (;;) {
    // Grows without zero-filling: a large file is read straight into place.
    std::size_t filled = content.size();
    content.resize_and_overwrite(capacity, [&](char* data, std::size_t) {
      while (filled < capacity) {
        ssize_t got = ::read(file.get(), data + filled, capacity - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
      }
      return filled;
    });
    if (error != 0) return std::unexpected(os_error_text(error));
    if (content.size() < capacity) return content;
    capacity *= 2;
  }
}

}  // namespace vantix::files
