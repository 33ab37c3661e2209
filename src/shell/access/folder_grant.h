#pragma once

#include <filesystem>
#include <optional>

namespace vantix::shell {

// The folder kept in `file` by the last save; none when the file is missing
// or not exactly {"path": "<absolute path>"}.
std::optional<std::filesystem::path> load_folder_grant(const std::filesystem::path& file);

// Failures are ignored: the folder then joins the scope again when it is
// picked in a later run.
void save_folder_grant(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace vantix::shell
