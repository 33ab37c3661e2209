#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace vantix::service::processing {

// Longer files are refused rather than held whole in memory.
constexpr double kMaxDecodedSeconds = 30 * 60;

struct DecodedAudio {
  std::vector<float> mono;  // the channels' mean, nominally -1 to 1
  int sample_rate = 0;
  int channels = 0;
  double duration_seconds = 0;
};

// Any format libsndfile reads (WAV, AIFF, FLAC, OGG, MP3). The error is a
// sentence fit to show as the reason a sample failed.
std::expected<DecodedAudio, std::string> decode_audio_file(const std::filesystem::path& path);

}  // namespace vantix::service::processing
