#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantix::service::storage {

constexpr std::size_t kMaxKeyLength = 240;

// Keys are '/'-joined segments of letters, digits, '.', '_' and '-', never "." or "..",
// so that no key can name a file outside the storage folder.
bool is_valid_key(std::string_view key);

std::filesystem::path object_path(const std::filesystem::path& storage_dir, std::string_view key);

// Writes the whole object, creating its folders; the file appears complete or not at all.
std::expected<void, std::string> write_object(const std::filesystem::path& storage_dir, std::string_view key,
                                              std::string_view bytes);

// Gives a stored object another key in the same storage folder.
std::expected<void, std::string> rename_object(const std::filesystem::path& storage_dir, std::string_view from,
                                               std::string_view to);

}  // namespace vantix::service::storage
