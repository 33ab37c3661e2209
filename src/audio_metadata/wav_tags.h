/*
 * Declares the WAV counterpart of the MP3 and FLAC tag writers; it takes the same text fields and
 * reports failure as an error string.
 */
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "audio_metadata/extra_tags.h"

namespace vantix::audio_metadata {

std::expected<void, std::string> write_wav_tags(const std::filesystem::path& path, std::string_view title,
                                                std::string_view artist, std::string_view comment,
                                                const ExtraTags& extra = {});

}  // namespace vantix::audio_metadata
