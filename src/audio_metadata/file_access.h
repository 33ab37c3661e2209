#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace vantix::audio_metadata {

// Opens the file for reading and writing (never creating it) and closes it
// again, so a tag library's bare failure can be told apart from an operating
// system error, whose display text is the error.
std::expected<void, std::string> check_updatable(const std::filesystem::path& path);

}  // namespace vantix::audio_metadata
