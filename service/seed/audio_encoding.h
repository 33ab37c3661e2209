#pragma once

#include <expected>
#include <string>

#include "service/seed/synth.h"

namespace vantix::service::seed {

// Mono 16-bit PCM at kSampleRate, as whole files in memory.
std::string encode_wav(const Signal& signal);
std::expected<std::string, std::string> encode_mp3(const Signal& signal);
std::expected<std::string, std::string> encode_flac(const Signal& signal);

// `count` peak values (largest magnitude per window), one byte each, 0-255.
std::string compute_peaks(const Signal& signal, std::size_t count);

}  // namespace vantix::service::seed
