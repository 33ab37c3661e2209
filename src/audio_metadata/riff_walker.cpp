/*
 * Checks the structure of a RIFF/WAVE file and plans how to replace its INFO lists without
 * touching other chunks. walk_riff_wave reads only headers, through a callback, so the same code
 * serves open files and memory. Its chunk list feeds plan_retagged_wav, which yields a new header
 * and the byte ranges to copy; retag_wav_image carries that plan out in memory.
 */
#include "audio_metadata/riff_walker.h"

#include <algorithm>
#include <limits>

namespace vantix::audio_metadata {
namespace {

constexpr std::uint64_t kRiffHeaderSize = 12;
constexpr std::uint64_t kChunkHeaderSize = 8;
constexpr std::uint64_t kListHeaderSize = 12;
constexpr const char* kNotRiffWave = "not a valid RIFF/WAVE file";
constexpr const char* kDamaged = "damaged RIFF/WAVE file: ";

std::uint32_t le32(const char* bytes) {
  std::uint32_t value = 0;
  // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher
  // bits.
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return value;
}

// Chunk ids are meant to be ASCII; anything else is shown as "?".
std::string printable_id(std::string_view id) {
  std::string shown(id);
  for (char& c : shown) {
    // Where char is signed, bytes from 0x80 up are negative and are caught by the first test.
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return "\"" + shown + "\"";
}

RiffWalk refused(std::string error) { return {{}, std::move(error)}; }
RiffWalk damaged(const std::string& what) { return refused(kDamaged + what); }

}  // namespace

RiffWalk walk_riff_wave(const ReadAt& read, std::uint64_t size) {
  std::array<char, kRiffHeaderSize> header{};
  if (size < kRiffHeaderSize || !read(0, header)) return refused(kNotRiffWave);
  const std::string_view head(header.data(), header.size());
  if (head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE") return refused(kNotRiffWave);

  // The RIFF size leaves out its own 8-byte header, so a 44-byte file stores 36. The sum is 64-bit
  // and cannot wrap.
  const std::uint64_t extent = kChunkHeaderSize + le32(header.data() + 4);
  if (extent > size) return damaged(std::to_string(extent - size) + " bytes shorter than its RIFF size says");
  if (extent < size) return damaged(std::to_string(size - extent) + " bytes after the end of its RIFF data");

  std::vector<RiffChunk> chunks;
  bool has_format = false;
  bool has_audio = false;
  for (std::uint64_t p = kRiffHeaderSize; p < extent;) {
    if (extent - p < kChunkHeaderSize) {
      return damaged(std::to_string(extent - p) + " stray bytes at offset " + std::to_string(p));
    }
    std::array<char, kListHeaderSize> bytes{};
    // Reads the list type along with the chunk header, but a last chunk with under 4 payload bytes
    // has fewer than 12 left.
    const std::size_t wanted = std::min(extent - p, kListHeaderSize);
    if (!read(p, std::span(bytes.data(), wanted))) return damaged("unreadable chunk at offset " + std::to_string(p));
    RiffChunk chunk{std::string(bytes.data(), 4), p, le32(bytes.data() + 4), false};
    // Tested apart from the pad byte to give a precise error. A chunk at 36 with size 5 ends at 49
    // and its pad at 50, so a file of 49 bytes passes here and fails the next test.
    if (p + kChunkHeaderSize + chunk.size > extent) {
      return damaged("chunk " + printable_id(chunk.id) + " at offset " + std::to_string(p) +
                     " runs past the end of the file");
    }
    if (p + chunk.span() > extent) {
      return damaged("chunk " + printable_id(chunk.id) + " at offset " + std::to_string(p) + " lacks its pad byte");
    }
    // With a smaller size, the four bytes after the header would belong partly to the next chunk.
    chunk.info_list = chunk.id == "LIST" && chunk.size >= 4 && std::string_view(bytes.data() + 8, 4) == "INFO";
    has_format = has_format || chunk.id == "fmt ";
    has_audio = has_audio || chunk.id == "data";
    // A span is at least 8, so the loop advances even over an empty chunk.
    p += chunk.span();
    chunks.push_back(std::move(chunk));
  }
  if (!has_format) return damaged("no \"fmt \" chunk");
  if (!has_audio) return damaged("no \"data\" chunk");
  return {std::move(chunks), {}};
}

const RiffChunk& audio_chunk(const std::vector<RiffChunk>& chunks) {
  // The result of find is dereferenced unchecked, so only chunks from a successful walk may be
  // passed.
  return *std::ranges::find(chunks, std::string("data"), &RiffChunk::id);
}

std::optional<WavRetagPlan> plan_retagged_wav(const std::vector<RiffChunk>& chunks, std::uint64_t info_list_size) {
  WavRetagPlan plan;
  plan.size = kRiffHeaderSize + info_list_size;
  for (const auto& chunk : chunks) {
    if (chunk.info_list) continue;
    plan.size += chunk.span();
    // Neighbouring chunks are copied as one range.
    if (!plan.kept.empty() && plan.kept.back().offset + plan.kept.back().length == chunk.offset) {
      // With "fmt " at 12 spanning 24 bytes and "data" at 36, both become one range from 12. An
      // INFO list between them leaves a gap and starts a second range.
      plan.kept.back().length += chunk.span();
    } else {
      plan.kept.push_back({chunk.offset, chunk.span()});
    }
  }
  const std::uint64_t riff_size = plan.size - kChunkHeaderSize;
  // The limit applies to the size field, which is 8 less than the whole file.
  if (riff_size > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  plan.header = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (int i = 0; i < 4; ++i) plan.header[4 + i] = static_cast<char>((riff_size >> (8 * i)) & 0xFF);
  return plan;
}

ReadAt read_from(std::string_view bytes) {
  return [bytes](std::uint64_t offset, std::span<char> out) {
    // The offset is compared first so that the subtraction cannot wrap. The reader only borrows
    // the bytes, which must outlive it.
    if (offset > bytes.size() || bytes.size() - offset < out.size()) return false;
    std::copy_n(bytes.data() + offset, out.size(), out.data());
    return true;
  };
}

std::optional<std::string> retag_wav_image(std::string_view file, std::string_view info_list) {
  auto walk = walk_riff_wave(read_from(file), file.size());
  if (!walk) return std::nullopt;
  auto plan = plan_retagged_wav(walk.chunks, info_list.size());
  if (!plan) return std::nullopt;
  std::string image(plan->header.data(), plan->header.size());
  image.reserve(plan->size);
  for (const auto& range : plan->kept) image.append(file.substr(range.offset, range.length));
  image.append(info_list);
  return image;
}

}  // namespace vantix::audio_metadata
