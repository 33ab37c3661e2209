#pragma once

#include <filesystem>
#include <string_view>

namespace vantix::library {

// The picture a pack folder shows: a file named cover, folder or front
// (jpg, jpeg, png or webp), in that order of preference, any letter case.
//
// Its media type, when `file_name` is such a name; empty otherwise.
std::string_view cover_media_type(std::string_view file_name);

// The cover image in `folder`, a regular file rather than a link; empty when
// it has none.
std::filesystem::path pack_cover(const std::filesystem::path& folder);

}  // namespace vantix::library
