#pragma once

#include <filesystem>
#include <string>

namespace vantix::bridge {

// The path as UTF-8 text, each invalid byte sequence replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace vantix::bridge
