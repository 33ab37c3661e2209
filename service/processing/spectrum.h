#pragma once

#include <array>
#include <vector>

namespace vantix::service::processing {

// What one pass of aubio's FFT over the whole signal says about it.
struct Spectrum {
  std::array<double, 12> chroma{};  // energy per pitch class, C first
  double centroid_hz = 0;           // energy-weighted mean frequency
  double low_ratio = 0;             // share of energy below 150 Hz
  double high_ratio = 0;            // share of energy above 5 kHz
};

Spectrum analyse_spectrum(const std::vector<float>& mono, int sample_rate);

}  // namespace vantix::service::processing
