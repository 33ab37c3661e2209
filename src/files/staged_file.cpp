/*
 * Builds a file under a temporary name next to its target and swaps it in with a rename. A
 * StagedFile comes from create, resume or stage_copy_of, takes bytes through write or copy_from,
 * and ends in commit, commit_when or the destructor. The descriptor fd_ carries the state between
 * them: it is -1 once commit has run or the object was moved from, and the destructor then leaves
 * the disk alone. write_all and copy_by_reading hand back plain errno values, 0 for success, which
 * the members turn into text.
 */
#include "files/staged_file.h"

#include "files/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <future>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

namespace vantix::files {
namespace {

constexpr int kMaxNameAttempts = 16;
// Bytes copied per call when the kernel cannot copy between the two files.
constexpr std::size_t kCopyBlock = 1 << 20;

// The sibling shares the target's folder because rename cannot cross file systems. A bare
// "song.wav" has no parent path, so its sibling becomes something like "./.vantix-123.part".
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
    // With pieces of 4, 6 and 5 bytes and 7 written, the first is dropped, 3 bytes are taken off
    // the second, and the next call starts at its remaining 3.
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

// pread leaves the source's own file position alone. A length of 3,000,000 goes through as
// 1,048,576 twice and then 902,848, if no read comes back short.
int copy_by_reading(int source, off_t offset, std::uint64_t length, int target) {
  std::vector<char> block(std::min<std::uint64_t>(length, kCopyBlock));
  while (length > 0) {
    ssize_t got = ::pread(source, block.data(), std::min<std::uint64_t>(length, block.size()), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;  // the source shrank under us
    const std::string_view piece(block.data(), static_cast<std::size_t>(got));
    if (int error = write_all(target, std::span(&piece, 1)); error != 0) return error;
    offset += got;
    length -= static_cast<std::uint64_t>(got);
  }
  return 0;
}

}  // namespace

std::string os_error_text(int code) { return std::generic_category().message(code); }

std::expected<void, std::string> sync_parent_folder(const std::filesystem::path& path) {
  auto dir = path.parent_path();
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  // errno is saved before close, which may overwrite it.
  int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot sync a folder; the rename itself has happened.
  if (error != 0 && error != EINVAL && error != EROFS) return std::unexpected(os_error_text(error));
  return {};
}

StagedFile::StagedFile(std::filesystem::path target, std::filesystem::path staged, int fd)
    : target_(std::move(target)), staged_(std::move(staged)), fd_(fd) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)),
      staged_(std::move(other.staged_)),
      fd_(std::exchange(other.fd_, -1)),
      keep_(other.keep_) {}

StagedFile::~StagedFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  if (!keep_) ::unlink(staged_.c_str());
}

std::expected<StagedFile, std::string> StagedFile::create(const std::filesystem::path& target) {
  struct stat existing {};
  const bool replaces = ::stat(target.c_str(), &existing) == 0;
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    auto staged = temporary_sibling(target);
    int fd = ::open(staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return std::unexpected(os_error_text(errno));
    // Owned from here on, so a failing fchmod closes and removes the new file on return.
    StagedFile file(target, std::move(staged), fd);
    // fchmod ignores the umask that open applied to 0666. The mask drops the file type: 0100640
    // becomes 0640.
    if (replaces && ::fchmod(fd, existing.st_mode & 07777) != 0) return std::unexpected(os_error_text(errno));
    return file;
  }
  return std::unexpected(os_error_text(EEXIST));
}

std::expected<StagedFile, std::string> StagedFile::resume(const std::filesystem::path& target,
                                                          const std::filesystem::path& staged) {
  // O_APPEND puts each write after the bytes already there. Unless keep() is called, the
  // destructor removes this file too.
  int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  return StagedFile(target, staged, fd);
}

std::expected<void, std::string> StagedFile::write(std::span<const std::string_view> pieces) {
  if (int error = write_all(fd_, pieces); error != 0) return std::unexpected(os_error_text(error));
  return {};
}

std::expected<void, std::string> StagedFile::write(std::string_view bytes) { return write(std::span(&bytes, 1)); }

std::expected<void, std::string> StagedFile::copy_from(int source, std::uint64_t offset, std::uint64_t length) {
  auto from = static_cast<off_t>(offset);
  while (length > 0) {
    ssize_t copied = ::copy_file_range(source, &from, fd_, nullptr, length, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
      // from and length already account for what the kernel copied: if 4 of 10 MiB went through
      // first, reading resumes at offset plus 4 MiB for the other 6.
      if (int error = copy_by_reading(source, from, length, fd_); error != 0) {
        return std::unexpected(os_error_text(error));
      }
      return {};
    }
    if (copied < 0) return std::unexpected(os_error_text(errno));
    if (copied == 0) return std::unexpected(os_error_text(EIO));  // the source shrank under us
    length -= static_cast<std::uint64_t>(copied);
  }
  return {};
}

std::expected<void, std::string> StagedFile::commit() {
  // Syncing before the rename keeps the target's name from pointing at data that a crash could
  // still lose.
  int error = ::fsync(fd_) == 0 ? 0 : errno;
  // fd_ becomes -1 whatever close answers, so the destructor will not act, and the error path
  // below unlinks the file itself, kept or not.
  if (::close(std::exchange(fd_, -1)) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(staged_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(staged_.c_str());
    return std::unexpected(os_error_text(error));
  }
  // An error from here comes after the rename, so the target already holds the new content.
  return sync_parent_folder(target_);
}

std::expected<void, std::string> StagedFile::commit_when(
    const std::function<std::expected<void, std::string>()>& check) {
  std::future<int> synced;
  try {
    synced = std::async(std::launch::async, [fd = fd_] { return ::fsync(fd) == 0 ? 0 : errno; });
  } catch (const std::system_error&) {
    // No thread to spare: commit() below syncs after the check instead.
  }
  auto checked = check();
  // get() waits for the fsync to end, so the descriptor is no longer in use when commit() or the
  // destructor closes it.
  const int sync_error = synced.valid() ? synced.get() : 0;
  if (!checked) return checked;
  if (sync_error != 0) return std::unexpected(os_error_text(sync_error));
  return commit();  // its own fsync finds nothing left to write
}

std::expected<StagedFile, std::string> stage_copy_of(const std::filesystem::path& target) {
  FileDescriptor source(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return std::unexpected(os_error_text(errno));
  struct stat info {};
  // The size is asked of the open descriptor, so it belongs to the same file as the bytes even if
  // the path is replaced meanwhile.
  if (::fstat(source.get(), &info) != 0) return std::unexpected(os_error_text(errno));
  auto staged = StagedFile::create(target);
  if (!staged) return staged;
  if (auto copied = staged->copy_from(source.get(), 0, static_cast<std::uint64_t>(info.st_size)); !copied) {
    return std::unexpected(copied.error());
  }
  return staged;
}

}  // namespace vantix::files
