/*
 * Reads HOME and TMPDIR from the environment on each call; a relative HOME counts as unset, while
 * TMPDIR need only be non-empty.
 */
#include <cstdlib>

#include "platform/standard_folders.h"

namespace vantix::platform {

std::optional<std::filesystem::path> home_dir() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return std::filesystem::path(home);
}

std::filesystem::path temp_dir() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && tmp[0] != '\0') return std::filesystem::path(tmp);
  return "/tmp";
}

}  // namespace vantix::platform
