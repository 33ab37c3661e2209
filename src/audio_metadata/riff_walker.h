#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantix::audio_metadata {

// A retagged WAV file as the new 12-byte RIFF header followed by pieces that
// point into the original file and the INFO list, so a large file is written
// out without being copied in memory first.
struct WavImage {
  std::array<char, 12> header;
  std::vector<std::string_view> pieces;

  std::size_t size() const;
  std::string join() const;
};

// "RIFF", any size, "WAVE": at least the 12-byte header.
bool is_riff_wave(std::string_view file);

// The file's chunks after its header, in order, with every LIST/INFO chunk
// left out, then `info_list`, under a header with the true RIFF size. A chunk
// running past the end is kept up to the end; an odd chunk ending the file
// without its pad byte is padded; a trailing piece shorter than a chunk header
// is dropped. None when the file is not RIFF/WAVE or the result would not fit
// RIFF's 32-bit size. The pieces refer to `file` and `info_list`.
std::optional<WavImage> plan_retagged_wav(std::string_view file, std::string_view info_list);

// The same, joined into one buffer.
std::optional<std::string> retag_wav_image(std::string_view file, std::string_view info_list);

}  // namespace vantix::audio_metadata
