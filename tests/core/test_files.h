#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace vantix::testing {

inline std::string le32(std::uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
  return bytes;
}

// A RIFF chunk with its size field and, for an odd payload, a pad byte.
inline std::string riff_chunk(std::string_view id, std::string_view payload, bool pad = true) {
  std::string chunk = std::string(id) + le32(static_cast<std::uint32_t>(payload.size())) + std::string(payload);
  if (pad && payload.size() % 2 == 1) chunk.push_back('\0');
  return chunk;
}

inline std::string riff_wave(std::string_view chunks) {
  return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + std::string(chunks);
}

// 16-bit mono PCM at 8 kHz.
inline std::string fmt_chunk() {
  std::string fmt;
  fmt += std::string("\x01\x00\x01\x00", 4);  // PCM, one channel
  fmt += le32(8000) + le32(16000);
  fmt += std::string("\x02\x00\x10\x00", 4);  // block align 2, 16 bits
  return riff_chunk("fmt ", fmt);
}

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Caps the size of files this process writes, so that a write fails with
// "File too large" even for root, who ignores permission bits.
class ScopedFileSizeLimit final {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
  ~ScopedFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

}  // namespace vantix::testing
