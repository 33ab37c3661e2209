#include "audio_metadata/riff_walker.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "audio_metadata/riff_info_list.h"

namespace vantix::audio_metadata {
namespace {

constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kListTypeEnd = 12;

std::uint32_t read_le32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[offset + i])} << (8 * i);
  return value;
}

}  // namespace

bool is_riff_wave(std::string_view file) {
  return file.size() >= kRiffHeaderSize && file.substr(0, 4) == "RIFF" && file.substr(8, 4) == "WAVE";
}

bool append_chunks_without_info(std::string_view file, std::string& chunks) {
  if (!is_riff_wave(file)) return false;

  // 64-bit offsets: p + 8 + n cannot wrap for any 32-bit n.
  const std::uint64_t size = file.size();
  std::uint64_t p = kRiffHeaderSize;
  while (size - p >= kChunkHeaderSize) {
    const std::uint32_t n = read_le32(file, p + 4);
    const std::uint64_t e = p + kChunkHeaderSize + n;
    const bool odd = n % 2 == 1;
    const bool info_list =
        file.substr(p, 4) == "LIST" && size - p >= kListTypeEnd && file.substr(p + kChunkHeaderSize, 4) == "INFO";
    if (!info_list) {
      chunks.append(file.substr(p, std::min(e, size) - p));
      // An odd chunk that ends the file without its pad byte gets one, so the
      // list appended after it stays word-aligned and readable.
      if (odd && e <= size) chunks.push_back(e < size ? file[e] : '\0');
    }
    p = std::min(e + (odd ? 1 : 0), size);
  }
  return true;
}

std::optional<std::string> retag_wav_image(std::string_view file, std::string_view info_list) {
  if (!is_riff_wave(file)) return std::nullopt;
  std::string image;
  image.reserve(file.size() + info_list.size());
  image += "RIFF";
  append_le32(image, 0);
  image += "WAVE";
  append_chunks_without_info(file, image);
  image += info_list;

  const std::uint64_t riff_size = image.size() - kChunkHeaderSize;
  if (riff_size > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  std::string size_field;
  append_le32(size_field, static_cast<std::uint32_t>(riff_size));
  image.replace(4, 4, size_field);
  return image;
}

}  // namespace vantix::audio_metadata
