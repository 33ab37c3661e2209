/*
 * Declares the FLAC tag writer, which returns nothing on success and an error text on failure.
 */
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantix::audio_metadata {

std::expected<void, std::string> write_flac_tags(const std::filesystem::path& path, std::string_view title,
                                                 std::string_view artist, std::string_view comment);

}  // namespace vantix::audio_metadata
