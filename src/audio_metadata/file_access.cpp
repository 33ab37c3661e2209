/*
 * Probes whether a file opens for both reading and writing, and returns the system's message for
 * errno when it does not.
 */
#include "audio_metadata/file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vantix::audio_metadata {

std::expected<void, std::string> check_updatable(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::unexpected(std::generic_category().message(errno));
  ::close(fd);
  return {};
}

}  // namespace vantix::audio_metadata
