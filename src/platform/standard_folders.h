#pragma once

#include <filesystem>
#include <optional>

namespace vantix::platform {

// The user's configuration folder: XDG_CONFIG_HOME (or ~/.config) on Linux,
// ~/Library/Application Support on macOS.
std::optional<std::filesystem::path> config_dir();
// The user's Downloads folder.
std::optional<std::filesystem::path> downloads_dir();
// HOME, when set to an absolute path.
std::optional<std::filesystem::path> home_dir();
// TMPDIR, else /tmp.
std::filesystem::path temp_dir();

}  // namespace vantix::platform
