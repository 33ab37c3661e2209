#pragma once

#include <string>
#include <string_view>

#include "audio_metadata/extra_tags.h"

namespace vantix::audio_metadata {

// Appends one INFO sub-chunk: id, size (text bytes + 1), the UTF-8 text, a
// terminating zero, and a pad zero when that leaves the sub-chunk odd.
void append_riff_subchunk(std::string& buffer, std::string_view id, std::string_view text);

// The whole "LIST" chunk of type "INFO" holding INAM, IART and ICMT, then
// IBPM, IKEY and IGNR for the extra tags that are given.
std::string build_info_list(std::string_view title, std::string_view artist, std::string_view comment,
                            const ExtraTags& extra = {});

// Appends `value` as four little-endian bytes.
void append_le32(std::string& buffer, std::uint32_t value);

}  // namespace vantix::audio_metadata
