#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vantix::service::processing {

// Waveform peaks as stored with a sample and drawn by the UI.
constexpr std::size_t kPeakCount = 128;

// `count` peak values (largest magnitude per window), one byte each, 0-255.
std::string compute_peaks(const std::vector<float>& signal, std::size_t count = kPeakCount);

}  // namespace vantix::service::processing
