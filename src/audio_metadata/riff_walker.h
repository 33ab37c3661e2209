#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantix::audio_metadata {

// Reads exactly `out.size()` bytes at `offset`; false when it cannot.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<char> out)>;

struct ByteRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct RiffChunk {
  std::string id;
  std::uint64_t offset = 0;  // of the chunk header
  std::uint32_t size = 0;    // payload bytes, without header or pad byte
  bool info_list = false;    // a "LIST" chunk of type "INFO"

  ByteRange payload() const { return {offset + 8, size}; }
  // Header, payload and pad byte.
  std::uint64_t span() const { return 8 + std::uint64_t{size} + size % 2; }
};

// The chunks of a RIFF/WAVE file, or why they cannot be trusted. (Not
// std::expected: the fuzz target's compiler has no C++23 library.)
struct RiffWalk {
  std::vector<RiffChunk> chunks;
  std::string error;  // empty when the walk is sound

  explicit operator bool() const { return error.empty(); }
};

// The chunks of a RIFF/WAVE file of `size` bytes, checked: the RIFF size is
// the file's length minus 8, the chunks tile it exactly (each within it, odd
// ones with their pad byte) and there is a "fmt " and a "data" chunk.
// Errors: "not a valid RIFF/WAVE file" for another format, or a text that
// begins with "damaged RIFF/WAVE file: " and says what is wrong.
RiffWalk walk_riff_wave(const ReadAt& read, std::uint64_t size);

// The first "data" chunk; walk_riff_wave guarantees there is one.
const RiffChunk& audio_chunk(const std::vector<RiffChunk>& chunks);

// The retagged file: a new header with the true RIFF size, the ranges of the
// original to copy after it in order (every chunk but INFO lists), then the
// INFO list of `info_list_size` bytes.
struct WavRetagPlan {
  std::array<char, 12> header{};
  std::vector<ByteRange> kept;
  std::uint64_t size = 0;
};

// None when the result would not fit RIFF's 32-bit size.
std::optional<WavRetagPlan> plan_retagged_wav(const std::vector<RiffChunk>& chunks, std::uint64_t info_list_size);

// The whole retagging done in memory, for checks over many inputs; none when
// the file is refused.
std::optional<std::string> retag_wav_image(std::string_view file, std::string_view info_list);

// A reader over bytes held in memory.
ReadAt read_from(std::string_view bytes);

}  // namespace vantix::audio_metadata
