#include "audio_metadata/riff_walker.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vantix::audio_metadata {
namespace {

constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kListTypeEnd = 12;
constexpr char kPadByte[1] = {'\0'};

std::uint32_t read_le32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[offset + i])} << (8 * i);
  return value;
}

// Extends the last piece when `next` follows it directly in memory.
void add_piece(std::vector<std::string_view>& pieces, std::string_view next) {
  if (next.empty()) return;
  if (!pieces.empty() && pieces.back().data() + pieces.back().size() == next.data()) {
    pieces.back() = std::string_view(pieces.back().data(), pieces.back().size() + next.size());
  } else {
    pieces.push_back(next);
  }
}

}  // namespace

std::size_t WavImage::size() const {
  std::size_t total = header.size();
  for (auto piece : pieces) total += piece.size();
  return total;
}

std::string WavImage::join() const {
  std::string joined(header.data(), header.size());
  joined.reserve(size());
  for (auto piece : pieces) joined += piece;
  return joined;
}

bool is_riff_wave(std::string_view file) {
  return file.size() >= kRiffHeaderSize && file.substr(0, 4) == "RIFF" && file.substr(8, 4) == "WAVE";
}

std::optional<WavImage> plan_retagged_wav(std::string_view file, std::string_view info_list) {
  if (!is_riff_wave(file)) return std::nullopt;

  WavImage image{};
  // 64-bit offsets: p + 8 + n cannot wrap for any 32-bit n.
  const std::uint64_t size = file.size();
  std::uint64_t p = kRiffHeaderSize;
  while (size - p >= kChunkHeaderSize) {
    const std::uint32_t n = read_le32(file, p + 4);
    const std::uint64_t e = p + kChunkHeaderSize + n;
    const bool odd = n % 2 == 1;
    // The list type must lie inside the chunk; otherwise a LIST of size 0
    // followed by a chunk with id "INFO" would be taken for an INFO list.
    const bool info_list_chunk = file.substr(p, 4) == "LIST" && n >= 4 && size - p >= kListTypeEnd &&
                                 file.substr(p + kChunkHeaderSize, 4) == "INFO";
    if (!info_list_chunk) {
      add_piece(image.pieces, file.substr(p, std::min(e, size) - p));
      // An odd chunk that ends the file without its pad byte gets one, so the
      // list appended after it stays word-aligned and readable.
      if (odd && e < size) add_piece(image.pieces, file.substr(e, 1));
      if (odd && e == size) add_piece(image.pieces, std::string_view(kPadByte, 1));
    }
    p = std::min(e + (odd ? 1 : 0), size);
  }
  add_piece(image.pieces, info_list);

  const std::uint64_t riff_size = image.size() - kChunkHeaderSize;
  if (riff_size > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  const auto riff_size32 = static_cast<std::uint32_t>(riff_size);
  image.header = {'R',
                  'I',
                  'F',
                  'F',
                  static_cast<char>(riff_size32 & 0xFF),
                  static_cast<char>((riff_size32 >> 8) & 0xFF),
                  static_cast<char>((riff_size32 >> 16) & 0xFF),
                  static_cast<char>((riff_size32 >> 24) & 0xFF),
                  'W',
                  'A',
                  'V',
                  'E'};
  return image;
}

std::optional<std::string> retag_wav_image(std::string_view file, std::string_view info_list) {
  auto image = plan_retagged_wav(file, info_list);
  if (!image) return std::nullopt;
  return image->join();
}

}  // namespace vantix::audio_metadata
