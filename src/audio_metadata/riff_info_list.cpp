/*
 * Builds the bytes of a RIFF "LIST" chunk of type "INFO" in memory. Each text becomes a padded
 * sub-chunk in one payload, whose length is known only at the end and is then written in front of
 * it.
 */
#include "audio_metadata/riff_info_list.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace vantix::audio_metadata {
namespace {

constexpr std::uint64_t kMaxChunkSize = std::numeric_limits<std::uint32_t>::max();

std::uint32_t clamp_size(std::uint64_t size) { return static_cast<std::uint32_t>(std::min(size, kMaxChunkSize)); }

}  // namespace

void append_le32(std::string& buffer, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) buffer.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void append_riff_subchunk(std::string& buffer, std::string_view id, std::string_view text) {
  buffer.append(id);
  // Texts are never near 4 GiB in practice; the size saturates rather than wraps.
  append_le32(buffer, clamp_size(std::uint64_t{text.size()} + 1));
  buffer.append(text);
  buffer.push_back('\0');
  // The terminating zero makes an even-length text odd: "ab" has size 3 and gets a pad byte, "abc"
  // has size 4 and gets none. The size field does not count the pad.
  if (text.size() % 2 == 0) buffer.push_back('\0');
}

std::string build_info_list(std::string_view title, std::string_view artist, std::string_view comment,
                            const ExtraTags& extra) {
  std::string payload = "INFO";
  append_riff_subchunk(payload, "INAM", title);
  append_riff_subchunk(payload, "IART", artist);
  append_riff_subchunk(payload, "ICMT", comment);
  for (const auto& [id, text] : {std::pair{"IBPM", &extra.bpm}, {"IKEY", &extra.key}, {"IGNR", &extra.genre}}) {
    if (!text->empty()) append_riff_subchunk(payload, id, *text);
  }
  std::string chunk = "LIST";
  // Every sub-chunk is even, so the list needs no pad byte of its own. Three empty texts take 10
  // bytes each, giving a size of 4 + 30 = 34.
  append_le32(chunk, clamp_size(payload.size()));
  chunk += payload;
  return chunk;
}

}  // namespace vantix::audio_metadata
