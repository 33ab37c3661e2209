/*
 * Decodes a file through libsndfile into one mono signal, reading it in chunks and averaging the
 * channels of each frame. The length is checked first against the header and then against the
 * frames really read. The duration also comes from the decoded frames, so it agrees with the
 * samples returned.
 */
#include "service/processing/audio_decoder.h"

#include <sndfile.h>

#include <memory>

namespace vantix::service::processing {
namespace {

// Counted in frames, so the buffer needs this many floats for each channel.
constexpr sf_count_t kChunkFrames = 16384;

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

std::expected<DecodedAudio, std::string> decode_audio_file(const std::filesystem::path& path) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) return std::unexpected(std::string("The file is not audio that can be decoded: ") + sf_strerror(nullptr));
  if (info.channels <= 0 || info.samplerate <= 0) return std::unexpected("The file holds no audio");
  if (static_cast<double>(info.frames) > kMaxDecodedSeconds * info.samplerate) {
    return std::unexpected("The file is longer than 30 minutes");
  }
  // Normalised floats for integer formats, so that full scale reads as 1.
  sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);

  DecodedAudio audio{.sample_rate = info.samplerate, .channels = info.channels};
  if (info.frames > 0) audio.mono.reserve(static_cast<std::size_t>(info.frames));
  std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
  const float scale = 1.f / static_cast<float>(info.channels);
  for (;;) {
    const sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
    if (got <= 0) break;
    // The header's count may differ from what the decoder yields, so the limit is tested again
    // before a chunk is added.
    if (static_cast<double>(audio.mono.size() + static_cast<std::size_t>(got)) > kMaxDecodedSeconds * info.samplerate) {
      return std::unexpected("The file is longer than 30 minutes");
    }
    for (sf_count_t frame = 0; frame < got; ++frame) {
      float sum = 0;
      // Channels are interleaved: in stereo, the second channel of frame 3 is at 3 * 2 + 1 = 7.
      for (int c = 0; c < info.channels; ++c) sum += chunk[static_cast<std::size_t>(frame * info.channels + c)];
      audio.mono.push_back(sum * scale);
    }
  }
  // The loop ends alike at the end of the file and on a decoding error; sf_error tells the two
  // apart.
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
    return std::unexpected(std::string("The file is damaged: ") + sf_strerror(file.get()));
  }
  if (audio.mono.empty()) return std::unexpected("The file holds no audio");
  audio.duration_seconds = static_cast<double>(audio.mono.size()) / audio.sample_rate;
  return audio;
}

}  // namespace vantix::service::processing
