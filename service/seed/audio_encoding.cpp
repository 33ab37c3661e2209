/*
 * Turns a float signal into complete WAV, MP3 or FLAC bytes held in a string. All three encoders
 * first go through the same conversion to 16-bit samples. WAV is written by hand, header first,
 * while MP3 and FLAC hand the samples to LAME and libFLAC and report their failures as text.
 */
#include "service/seed/audio_encoding.h"

#include <FLAC/stream_encoder.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace vantix::service::seed {
namespace {

std::vector<std::int16_t> to_pcm16(const Signal& signal) {
  std::vector<std::int16_t> pcm(signal.size());
  // Clamping first keeps loud input from wrapping around in 16 bits. Both ends scale alike: 1
  // becomes 32767, -1 becomes -32767, and 0.5 rounds to 16384.
  std::transform(signal.begin(), signal.end(), pcm.begin(),
                 [](float v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); });
  return pcm;
}

void put_u32(std::string& out, std::uint32_t v) {
  // The lowest byte goes first whatever the machine's own order, as RIFF requires: 0x12345678 is
  // stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

void put_u16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}

FLAC__StreamEncoderWriteStatus append_flac(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                           unsigned, unsigned, void* client) {
  // The client pointer is the output string given to FLAC__stream_encoder_init_stream, so that
  // string must outlive the encoding.
  static_cast<std::string*>(client)->append(reinterpret_cast<const char*>(buffer), bytes);
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

}  // namespace

std::string encode_wav(const Signal& signal, int sample_rate, int channels) {
  const auto pcm = to_pcm16(signal);
  const auto data_bytes = static_cast<std::uint32_t>(pcm.size() * 2);
  // One frame holds a sample for each channel: stereo gives 4 bytes, and at 48000 Hz a byte rate
  // of 192000.
  const auto frame_bytes = static_cast<std::uint16_t>(channels * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8 leading bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  put_u32(out, 36 + data_bytes);
  out += "WAVEfmt ";
  put_u32(out, 16);
  put_u16(out, 1);
  put_u16(out, static_cast<std::uint16_t>(channels));
  put_u32(out, static_cast<std::uint32_t>(sample_rate));
  put_u32(out, static_cast<std::uint32_t>(sample_rate) * frame_bytes);
  put_u16(out, frame_bytes);
  put_u16(out, 16);
  out += "data";
  put_u32(out, data_bytes);
  for (auto s : pcm) put_u16(out, static_cast<std::uint16_t>(s));
  return out;
}

std::expected<std::string, std::string> encode_mp3(const Signal& signal) {
  // The deleter closes the encoder on each of the returns below.
  std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), lame_close);
  if (!lame) return std::unexpected("mp3 encoder: out of memory");
  lame_set_num_channels(lame.get(), 1);
  lame_set_in_samplerate(lame.get(), kSampleRate);
  lame_set_mode(lame.get(), MONO);
  lame_set_brate(lame.get(), 64);
  lame_set_quality(lame.get(), 7);
  // Settings take effect here, so the setters must come before it and encoding after it.
  if (lame_init_params(lame.get()) < 0) return std::unexpected("mp3 encoder: bad parameters");
  auto pcm = to_pcm16(signal);
  // LAME's worst case is 1.25 bytes per sample plus 7200, with another 7200 for the flush: 1000
  // samples reserve 15650 bytes.
  std::string out(pcm.size() * 5 / 4 + 7200 + 7200, '\0');
  auto* buffer = reinterpret_cast<unsigned char*>(out.data());
  const int written = lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), static_cast<int>(pcm.size()), buffer,
                                         static_cast<int>(out.size()));
  if (written < 0) return std::unexpected("mp3 encoder: encoding failed");
  // LAME holds back samples until a frame is full; without the flush the end of the sound would be
  // lost.
  const int flushed = lame_encode_flush(lame.get(), buffer + written, static_cast<int>(out.size()) - written);
  if (flushed < 0) return std::unexpected("mp3 encoder: flush failed");
  out.resize(static_cast<std::size_t>(written + flushed));
  return out;
}

std::expected<std::string, std::string> encode_flac(const Signal& signal) {
  std::unique_ptr<FLAC__StreamEncoder, decltype(&FLAC__stream_encoder_delete)> encoder(FLAC__stream_encoder_new(),
                                                                                       FLAC__stream_encoder_delete);
  if (!encoder) return std::unexpected("flac encoder: out of memory");
  FLAC__stream_encoder_set_channels(encoder.get(), 1);
  FLAC__stream_encoder_set_bits_per_sample(encoder.get(), 16);
  FLAC__stream_encoder_set_sample_rate(encoder.get(), kSampleRate);
  FLAC__stream_encoder_set_compression_level(encoder.get(), 5);
  // This count goes into the stream header at the start. No seek callback is given, so the encoder
  // cannot go back to correct it.
  FLAC__stream_encoder_set_total_samples_estimate(encoder.get(), signal.size());
  std::string out;
  if (FLAC__stream_encoder_init_stream(encoder.get(), append_flac, nullptr, nullptr, nullptr, &out) !=
      FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    return std::unexpected("flac encoder: cannot start");
  }
  const auto pcm = to_pcm16(signal);
  const std::vector<FLAC__int32> samples(pcm.begin(), pcm.end());
  const bool ok =
      FLAC__stream_encoder_process_interleaved(encoder.get(), samples.data(), static_cast<unsigned>(samples.size()));
  // Finish runs even when processing failed. It writes the last block while the output string
  // still exists, since that string is destroyed before the encoder.
  if (!FLAC__stream_encoder_finish(encoder.get()) || !ok) return std::unexpected("flac encoder: encoding failed");
  return out;
}

}  // namespace vantix::service::seed
