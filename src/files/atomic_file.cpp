/*
 * Replaces a file as a whole and reads one as a whole. Writing goes to a staged file that is
 * committed only after every piece was written, so a failed write returns before the target is
 * replaced. Reading goes on until the end of the file is seen, whatever size was reported at
 * first.
 */
#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/file_descriptor.h"
#include "files/staged_file.h"

namespace vantix::files {
std::expected<void, std::string> replace_file(const std::filesystem::path& target, std::span<const char> bytes) {
  // Wraps the bytes as a single piece so that both overloads share one write path.
  const std::string_view whole(bytes.data(), bytes.size());
  return replace_file(target, std::span(&whole, 1));
}

std::expected<void, std::string> replace_file(const std::filesystem::path& target,
                                              std::span<const std::string_view> pieces) {
  auto staged = StagedFile::create(target);
  if (!staged) return std::unexpected(staged.error());
  if (auto written = staged->write(pieces); !written) return written;
  return staged->commit();
}

std::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::unexpected(os_error_text(errno));
  // The size is a hint only: the file may change while it is read.
  std::string content;
  // The extra byte lets one pass also see the end: a 100-byte file gets capacity 101, fills 100,
  // and the next read returns 0.
  std::size_t capacity = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1;
  int error = 0;
  for (;;) {
    // Grows without zero-filling: a large file is read straight into place.
    std::size_t filled = content.size();
    // Bytes from earlier passes are kept and `filled` goes on behind them. The callback must
    // return the new length, so a read error leaves through `error`.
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
    // Spare room means the read reached the end; a full buffer may have more behind it, so the
    // capacity doubles and reading goes on.
    if (content.size() < capacity) return content;
    capacity *= 2;
  }
}

}  // namespace vantix::files
