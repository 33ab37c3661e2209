/*
 * Generates small audio files for the tests, so that none need be stored beside them. One sine
 * generator feeds the WAV, MP3 and FLAC writers. The two functions at the end strip leading
 * metadata from a file's bytes, which lets a test compare the audio before and after a tag is
 * written.
 */
#pragma once

#include <FLAC/stream_encoder.h>
#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "test_files.h"

namespace vantix::testing {

constexpr int kSampleRate = 44100;

inline std::vector<std::int16_t> sine_wave(int samples) {
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    // The peak of 8000 stays well inside the 16-bit range of 32767, so the cast cannot overflow.
    pcm[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / kSampleRate));
  }
  return pcm;
}

// A tenth of a second of 440 Hz as 16-bit mono PCM in a RIFF/WAVE file.
inline std::string pcm_wav() {
  std::string pcm;
  for (std::int16_t sample : sine_wave(800)) {
    // WAVE stores samples low byte first, so 0x1234 goes in as 34 12 whatever the byte order of
    // the machine.
    pcm.push_back(static_cast<char>(sample & 0xFF));
    pcm.push_back(static_cast<char>((sample >> 8) & 0xFF));
  }
  return riff_wave(fmt_chunk() + riff_chunk("data", pcm));
}

// A fifth of a second of 440 Hz, mono, encoded by LAME without any tag.
inline std::string encode_mp3() {
  // 44100 / 5 = 8820 samples.
  auto pcm = sine_wave(kSampleRate / 5);
  lame_t lame = lame_init();
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, kSampleRate);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 128);
  // Without this LAME puts an extra information frame ahead of the audio.
  lame_set_bWriteVbrTag(lame, 0);
  // Takes over the settings above, so it must follow them and precede the encoding.
  lame_init_params(lame);
  // Ample room: 0.2 s at 128 kbit/s is about 3200 bytes.
  std::vector<unsigned char> out(64 * 1024);
  int size = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), out.data(),
                                static_cast<int>(out.size()));
  // LAME holds samples back until it has whole frames; the flush writes that rest behind the bytes
  // already there, and without it the end of the tone would be lost.
  size += lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size()) - size);
  lame_close(lame);
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(size));
}

// A fifth of a second of 440 Hz, mono 16-bit FLAC, written by libFLAC.
inline void encode_flac(const std::filesystem::path& path) {
  auto pcm = sine_wave(kSampleRate / 5);
  // libFLAC takes each sample as a 32-bit integer, also for 16-bit audio.
  std::vector<FLAC__int32> samples(pcm.begin(), pcm.end());
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  FLAC__stream_encoder_set_channels(encoder, 1);
  FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
  FLAC__stream_encoder_set_sample_rate(encoder, kSampleRate);
  FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr);
  FLAC__stream_encoder_process_interleaved(encoder, samples.data(), static_cast<unsigned>(samples.size()));
  // Writes the last block, completes the header and closes the file; it must come before the
  // delete.
  FLAC__stream_encoder_finish(encoder);
  FLAC__stream_encoder_delete(encoder);
}

// The bytes after a leading ID3v2 tag.
inline std::string after_id3v2(std::string_view file) {
  if (!file.starts_with("ID3") || file.size() < 10) return std::string(file);
  std::size_t size = 0;
  // The size is four bytes of seven bits each: 00 00 02 01 gives 2 * 128 + 1 = 257. It counts
  // neither the 10-byte header nor the optional footer, which flag 0x10 announces and which adds
  // another 10.
  for (int i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(file[i]) & 0x7F);
  bool footer = (static_cast<unsigned char>(file[5]) & 0x10) != 0;
  return std::string(file.substr(10 + size + (footer ? 10 : 0)));
}

// The audio frames after a FLAC file's metadata blocks.
inline std::string flac_frames(std::string_view file) {
  // Skips the four-byte "fLaC" marker. The input must be a complete FLAC file, as the loop ends at
  // the block marked last.
  std::size_t p = 4;
  for (;;) {
    // A block header is one byte, whose top bit marks the last block, and a 24-bit length, high
    // byte first. A sole block of 34 bytes moves p from 4 to 4 + 4 + 34 = 42, where the frames
    // begin.
    auto header = static_cast<unsigned char>(file[p]);
    std::size_t length = (std::size_t{static_cast<unsigned char>(file[p + 1])} << 16) |
                         (std::size_t{static_cast<unsigned char>(file[p + 2])} << 8) |
                         static_cast<unsigned char>(file[p + 3]);
    p += 4 + length;
    if (header & 0x80) return std::string(file.substr(p));
  }
}

}  // namespace vantix::testing
