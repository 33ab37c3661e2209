#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

namespace vantix::audio_metadata {

using TagEditor = std::function<std::expected<void, std::string>(const std::filesystem::path& copy)>;

// Runs `edit` on a copy of `path` beside it and moves the copy over `path`
// only once the edit succeeded and the copy is on disk, so a failure, a kill
// or a full disk never damages the original. `write_failed` turns an
// operating-system error into the writer's error text.
std::expected<void, std::string> tag_on_copy(const std::filesystem::path& path, const TagEditor& edit,
                                             const std::function<std::string(const std::string&)>& write_failed);

}  // namespace vantix::audio_metadata
