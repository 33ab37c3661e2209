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

// Whether the user who runs the app may replace `executable` where it lies: a build or
// an unpacked copy of theirs. One that a package manager installed belongs to root, or
// sits in a folder closed to the user, and is left to the package manager.
bool may_replace(const std::filesystem::path& executable);

}  // namespace vantix::shell::platform
