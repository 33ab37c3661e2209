#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantix::shell::platform {

// Installs a verified update package in place of the running application:
// on Linux the package is the new executable, written beside `executable`
// and renamed over it in one step, so a crash never leaves half a program.
// The error is the operating system's display text.
std::expected<void, std::string> install_update(std::string_view package, const std::filesystem::path& executable);

}  // namespace vantix::shell::platform
