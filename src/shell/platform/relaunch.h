#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace vantix::shell::platform {

// Starts `executable` anew, detached in a session of its own and holding none of this
// process's descriptors, for a restart once this process has let go of its web profile.
// The error is the operating system's display text.
std::expected<void, std::string> relaunch(const std::filesystem::path& executable);

// The running program's own file.
std::filesystem::path running_executable();

// Replaces this process with `executable`, same environment, before the app has started
// anything; returns only on failure, with the operating system's display text.
std::string exec_instead(const std::filesystem::path& executable);

}  // namespace vantix::shell::platform
