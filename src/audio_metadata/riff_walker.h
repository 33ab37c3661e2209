#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantix::audio_metadata {

// "RIFF", any size, "WAVE": at least the 12-byte header.
bool is_riff_wave(std::string_view file);

// Appends the chunks after the 12-byte header to `chunks`, in order, with
// every LIST/INFO chunk left out. A chunk running past the end is copied up to
// the end; an odd chunk ending the file without its pad byte is padded; a
// trailing piece shorter than a chunk header is dropped. False (nothing
// appended) when the image is not RIFF/WAVE.
bool append_chunks_without_info(std::string_view file, std::string& chunks);

// The whole new file: the kept chunks, then the given INFO list, under a RIFF
// header with the true size. None when the image is not RIFF/WAVE or the
// result would not fit RIFF's 32-bit size.
std::optional<std::string> retag_wav_image(std::string_view file, std::string_view info_list);

}  // namespace vantix::audio_metadata
