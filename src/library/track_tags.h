#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace vantix::library {

struct TrackTags {
  std::string title;
  std::string artist;
  std::string comment;
  std::string genre;
  std::string key;  // as tagged; see catalogue_key
  std::optional<double> bpm;
};

// The tags TagLib finds in an audio file, opened read-only so nothing can be
// written back. Fails with "tags unreadable" when TagLib knows no such file.
std::expected<TrackTags, std::string> read_track_tags(const std::filesystem::path& file);

}  // namespace vantix::library
