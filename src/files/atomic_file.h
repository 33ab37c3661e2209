#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vantix::files {

// Writes `bytes` to a fresh name beside `target` and moves it over `target`
// once on disk (see StagedFile),
// so a reader never sees a partly written file under the final name. The
// error is the operating system's display text.
std::expected<void, std::string> replace_file(const std::filesystem::path& target, std::span<const char> bytes);

// The same for content given as consecutive pieces, written with one writev.
std::expected<void, std::string> replace_file(const std::filesystem::path& target,
                                              std::span<const std::string_view> pieces);

// Reads the whole file; the error is the operating system's display text.
std::expected<std::string, std::string> read_file(const std::filesystem::path& path);

}  // namespace vantix::files
