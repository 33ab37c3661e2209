/*
 * Reduces a signal to a string whose length depends on `count` alone; an empty signal gives zero
 * bytes.
 */
#include "service/processing/peaks.h"

#include <algorithm>
#include <cmath>

namespace vantix::service::processing {

std::string compute_peaks(const std::vector<float>& signal, std::size_t count) {
  std::string peaks(count, '\0');
  if (signal.empty()) return peaks;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t begin = signal.size() * i / count;
    // A signal shorter than `count` would leave windows empty, so each spans at least one sample:
    // with 4 samples and 8 windows, windows 0 and 1 both read sample 0.
    const std::size_t end = std::max(begin + 1, signal.size() * (i + 1) / count);
    float loudest = 0;
    for (std::size_t j = begin; j < end && j < signal.size(); ++j) loudest = std::max(loudest, std::abs(signal[j]));
    peaks[i] = static_cast<char>(static_cast<unsigned char>(std::lround(std::min(1.f, loudest) * 255)));
  }
  return peaks;
}

}  // namespace vantix::service::processing
