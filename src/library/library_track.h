#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantix::library {

// What the library knows of one audio file in the download folder.
struct LibraryTrack {
  std::string path;  // absolute, UTF-8
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
  std::string title;
  std::string pack;  // the artist tag, else the pack folder's name
  std::string comment;
  std::string sample_id;   // from a "…/sample/<id>" link in the comment
  std::string sample_url;  // that link
  std::optional<double> bpm;
  std::string key;  // sharp spelling with "m" for minor, as the catalogue writes keys
  std::string genre;
  double duration_seconds = 0;
  std::string format;  // lower-case extension: "wav", "mp3", "flac", "ogg", "aiff"
  std::string peaks;   // one byte per peak, 0-255
};

}  // namespace vantix::library
