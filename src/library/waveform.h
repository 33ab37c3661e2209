#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace vantix::library {

// Peaks as the catalogue stores them, so the sample rows draw both alike.
constexpr std::size_t kPeakCount = 128;

struct Waveform {
  double duration_seconds = 0;
  std::string peaks;  // kPeakCount bytes, 0-255: the loudest sample of each window
};

// Decodes the whole file with libsndfile. Fails with "decode failed: " and
// libsndfile's reason.
std::expected<Waveform, std::string> decode_waveform(const std::filesystem::path& file);

}  // namespace vantix::library
