/*
 * Builds the user's settings and downloads folders from the home folder and macOS's fixed folder
 * names, or gives nullopt when no home folder is known.
 */
#include "platform/standard_folders.h"

namespace vantix::platform {

std::optional<std::filesystem::path> config_dir() {
  if (auto home = home_dir()) return *home / "Library" / "Application Support";
  return std::nullopt;
}

std::optional<std::filesystem::path> downloads_dir() {
  if (auto home = home_dir()) return *home / "Downloads";
  return std::nullopt;
}

}  // namespace vantix::platform
