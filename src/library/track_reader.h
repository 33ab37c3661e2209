#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "library/library_index.h"
#include "library/library_track.h"

namespace vantix::library {

// A library record for `file` from its tags alone; the waveform stays empty.
// `folder` is the library's root, whose files belong to no pack folder.
std::expected<LibraryTrack, std::string> read_track_tags_only(const std::filesystem::path& file,
                                                              const std::filesystem::path& folder,
                                                              const FileStamp& stamp);

// The whole record: tags, then duration and peaks from decoding the audio.
std::expected<LibraryTrack, std::string> read_track(const std::filesystem::path& file,
                                                    const std::filesystem::path& folder, const FileStamp& stamp);

}  // namespace vantix::library
