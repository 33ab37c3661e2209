#pragma once

#include <expected>
#include <string>

#include "service/seed/synth.h"

namespace vantix::service::seed {

// 16-bit PCM as whole files in memory; MP3 and FLAC are mono at kSampleRate.
// A WAV of several channels takes them interleaved.
std::string encode_wav(const Signal& signal, int sample_rate = kSampleRate, int channels = 1);
std::expected<std::string, std::string> encode_mp3(const Signal& signal);
std::expected<std::string, std::string> encode_flac(const Signal& signal);

}  // namespace vantix::service::seed
