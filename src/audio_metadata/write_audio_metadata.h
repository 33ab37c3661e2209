#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "audio_metadata/extra_tags.h"

namespace vantix::audio_metadata {

// "Downloaded from " + web origin + "/sample/" + id.
std::string sample_comment(std::string_view web_origin, std::string_view sample_id);

// Tags the file by its lower-cased extension (mp3, flac, wav); other formats
// are left untouched and succeed. `web_origin` is the service's public web
// origin without a trailing slash.
std::expected<void, std::string> write_audio_metadata(const std::filesystem::path& file_path, const std::string& title,
                                                      const std::string& artist, const std::string& sample_id,
                                                      std::string_view web_origin, const ExtraTags& extra = {});

}  // namespace vantix::audio_metadata
