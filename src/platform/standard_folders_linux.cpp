/*
 * Finds the configuration and Downloads folders from the environment and the user-dirs.dirs file.
 * downloads_dir needs HOME, then looks for that file in the folder config_dir gives. When the file
 * is missing or holds no usable value, the answer is Downloads under HOME.
 */
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/standard_folders.h"

namespace vantix::platform {
namespace {

constexpr std::string_view kDownloadKey = "XDG_DOWNLOAD_DIR=";

std::optional<std::filesystem::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  // An empty or relative value is treated as unset.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

// Reads XDG_DOWNLOAD_DIR from user-dirs.dirs, whose values look like
// "$HOME/Downloads" or "/abs/path" in double quotes.
std::optional<std::filesystem::path> user_dirs_download(const std::filesystem::path& config,
                                                        const std::filesystem::path& home) {
  std::ifstream file(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(file, line)) {
    // Commented-out lines start with # and do not match; the first line that matches decides the
    // result.
    if (!line.starts_with(kDownloadKey)) continue;
    std::string value = line.substr(kDownloadKey.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    value = value.substr(1, value.size() - 2);
    // Only this variable is expanded: "$HOME/Music" loses the 6 characters of $HOME/ and becomes
    // home / "Music".
    if (value.starts_with("$HOME/")) return home / value.substr(6);
    if (value.starts_with('/')) return std::filesystem::path(value);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> config_dir() {
  // An absolute XDG_CONFIG_HOME is enough by itself; HOME is needed only for the fallback.
  if (auto config = absolute_env("XDG_CONFIG_HOME")) return config;
  if (auto home = home_dir()) return *home / ".config";
  return std::nullopt;
}

std::optional<std::filesystem::path> downloads_dir() {
  auto home = home_dir();
  if (!home) return std::nullopt;
  if (auto config = config_dir()) {
    if (auto downloads = user_dirs_download(*config, *home)) return downloads;
  }
  return *home / "Downloads";
}

}  // namespace vantix::platform
