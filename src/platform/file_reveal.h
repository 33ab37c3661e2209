#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace vantix::platform {

// Shows `path` selected in the system file manager without waiting for it.
// Fails only when no helper program could be started; the error is the
// operating system's display text.
std::expected<void, std::string> reveal_in_file_manager(const std::filesystem::path& path);

}  // namespace vantix::platform
