/*
 * Decodes an audio file block by block and reduces it to a duration and kPeakCount loudness bytes.
 * Frames are spread over the windows by their position within the length the header gives, while
 * the duration counts the frames actually read. All channels feed the same window, so the loudest
 * one sets its peak.
 */
#include "library/waveform.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vantix::library {
namespace {

constexpr sf_count_t kBlockFrames = 8192;

struct CloseSndfile {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

std::expected<Waveform, std::string> decode_waveform(const std::filesystem::path& file) {
  // sf_open expects a zeroed SF_INFO when reading.
  SF_INFO info{};
  std::unique_ptr<SNDFILE, CloseSndfile> sound(sf_open(file.c_str(), SFM_READ, &info));
  if (!sound) return std::unexpected(std::string("decode failed: ") + sf_strerror(nullptr));
  if (info.channels <= 0 || info.samplerate <= 0) return std::unexpected("decode failed: no audio");

  std::vector<float> loudest(kPeakCount, 0.f);
  std::vector<float> block(static_cast<std::size_t>(kBlockFrames * info.channels));
  // At least 1, because it is a divisor below.
  const sf_count_t expected_frames = std::max<sf_count_t>(info.frames, 1);
  sf_count_t position = 0;
  for (;;) {
    sf_count_t read = sf_readf_float(sound.get(), block.data(), kBlockFrames);
    if (read <= 0) break;
    for (sf_count_t frame = 0; frame < read; ++frame) {
      // With 256000 frames, frame 5000 falls in window 5000 * 128 / 256000 = 2. The min keeps
      // frames beyond the announced length in window 127.
      auto window = static_cast<std::size_t>(
          std::min<sf_count_t>((position + frame) * static_cast<sf_count_t>(kPeakCount) / expected_frames,
                               static_cast<sf_count_t>(kPeakCount) - 1));
      for (int channel = 0; channel < info.channels; ++channel) {
        float magnitude = std::fabs(block[static_cast<std::size_t>(frame * info.channels + channel)]);
        loudest[window] = std::max(loudest[window], magnitude);
      }
    }
    position += read;
  }
  // The loop ends alike at the end of the file and on a failure; this tells them apart.
  if (sf_error(sound.get()) != SF_ERR_NO_ERROR) {
    return std::unexpected(std::string("decode failed: ") + sf_strerror(sound.get()));
  }
  if (position == 0) return std::unexpected("decode failed: no audio");

  Waveform waveform{.duration_seconds = static_cast<double>(position) / info.samplerate, .peaks = {}};
  waveform.peaks.reserve(kPeakCount);
  for (float peak : loudest) {
    // A peak of 0.5 becomes lround(127.5) = 128; anything above 1 is capped at 255.
    waveform.peaks.push_back(static_cast<char>(static_cast<unsigned char>(std::lround(std::min(1.f, peak) * 255))));
  }
  return waveform;
}

}  // namespace vantix::library
