/*
 * Finds a key by comparing the chroma with a major and a minor profile turned to each of the
 * twelve tonics, and keeping the best of the 24. Correlation ignores overall scale, so the chroma
 * can be passed in as raw energy sums.
 */
#include "service/processing/key_detection.h"

#include <cmath>
#include <numeric>

#include "service/musical_key.h"

namespace vantix::service::processing {
namespace {

// Krumhansl and Kessler's probe-tone ratings, tonic first.
constexpr std::array<double, 12> kMajorProfile = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                                  2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr std::array<double, 12> kMinorProfile = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                                  2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
// Below this the pitch content fits no key well (noise, drums): no key is claimed.
constexpr double kMinCorrelation = 0.4;

double correlation(const std::array<double, 12>& chroma, const std::array<double, 12>& profile, std::size_t tonic) {
  const double chroma_mean = std::accumulate(chroma.begin(), chroma.end(), 0.0) / 12;
  const double profile_mean = std::accumulate(profile.begin(), profile.end(), 0.0) / 12;
  double product = 0, chroma_sq = 0, profile_sq = 0;
  for (std::size_t pc = 0; pc < 12; ++pc) {
    const double c = chroma[pc] - chroma_mean;
    // Turns the profile so that its first entry falls on the tonic. For tonic 9 (A), pitch class 9
    // reads entry 0 and pitch class 4 (E) reads (4 + 12 - 9) % 12 = 7, the fifth. Adding 12 keeps
    // the unsigned difference from wrapping.
    const double p = profile[(pc + 12 - tonic) % 12] - profile_mean;
    product += c * p;
    chroma_sq += c * c;
    profile_sq += p * p;
  }
  // An even chroma has no variance to divide by; its 0 is below kMinCorrelation, so no key is
  // claimed.
  return chroma_sq > 0 ? product / std::sqrt(chroma_sq * profile_sq) : 0;
}

}  // namespace

std::optional<std::string> detect_key(const std::array<double, 12>& chroma) {
  if (std::accumulate(chroma.begin(), chroma.end(), 0.0) <= 0) return std::nullopt;
  double best = -2;
  std::string key;
  for (std::size_t tonic = 0; tonic < 12; ++tonic) {
    for (const bool minor : {false, true}) {
      const double r = correlation(chroma, minor ? kMinorProfile : kMajorProfile, tonic);
      if (r > best) {
        best = r;
        key = key_name(static_cast<int>(tonic), minor);
      }
    }
  }
  if (best < kMinCorrelation) return std::nullopt;
  return key;
}

}  // namespace vantix::service::processing
