/*
 * Replaces the executable by writing a temporary file in full and renaming it into place, and
 * tells beforehand whether the user may do so.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "shell/platform/update_install.h"

namespace vantix::shell::platform {
namespace {

std::unexpected<std::string> os_error() { return std::unexpected(std::generic_category().message(errno)); }

}  // namespace

std::expected<void, std::string> install_update(std::string_view package, const std::filesystem::path& executable) {
  auto temp = executable;
  // The same folder means the same file system, which rename needs.
  temp += ".update-XXXXXX";
  std::string name = temp.string();
  const int fd = mkstemp(name.data());
  if (fd < 0) return os_error();
  const char* data = package.data();
  std::size_t left = package.size();
  // mkstemp creates the file readable and writable by its owner only, so the execute bits must be
  // added.
  bool written = fchmod(fd, 0755) == 0;
  while (written && left > 0) {
    const auto count = write(fd, data, left);
    if (count < 0 && errno == EINTR) continue;
    written = count > 0;
    if (written) {
      // A write may be partial: 10 of 25 bytes leaves 15 for the next round.
      data += count;
      left -= static_cast<std::size_t>(count);
    }
  }
  // The data must reach the disk before the rename makes it the program.
  written = written && fsync(fd) == 0;
  // Reads errno before close can overwrite it.
  auto error = written ? std::expected<void, std::string>{} : os_error();
  close(fd);
  if (written && rename(name.c_str(), executable.c_str()) != 0) error = os_error();
  if (!error) unlink(name.c_str());
  return error;
}

bool may_replace(const std::filesystem::path& executable) {
  struct stat info {};
  // Renaming changes the folder, so the folder must be writable too; a missing file gives false.
  return stat(executable.c_str(), &info) == 0 && info.st_uid == geteuid() &&
         access(executable.parent_path().c_str(), W_OK) == 0;
}

}  // namespace vantix::shell::platform
