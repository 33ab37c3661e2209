/*
 * Takes the measurements of a decoded signal and gathers them for storage and for the tagger.
 * Peaks, tempo and levels come straight from the samples, but the key is read from the spectrum's
 * chroma, so analyse_spectrum has to run first.
 */
#include "service/processing/analysis.h"

#include <algorithm>
#include <cmath>

#include "service/processing/key_detection.h"
#include "service/processing/peaks.h"
#include "service/processing/spectrum.h"
#include "service/processing/tempo.h"

namespace vantix::service::processing {
namespace {

constexpr double kSilenceDb = -120;

// An amplitude of 0.1 gives -20. Zero has no finite logarithm, so silence gets the floor of -120.
double decibels(double amplitude) {
  return amplitude > 0 ? std::max(kSilenceDb, 20 * std::log10(amplitude)) : kSilenceDb;
}

}  // namespace

Analysis analyse(const DecodedAudio& audio, const std::string& sample_type, bool detect_key) {
  Analysis result;
  result.duration_seconds = audio.duration_seconds;
  result.peaks = compute_peaks(audio.mono);
  if (sample_type != "one_shot") result.bpm = estimate_bpm(audio.mono, audio.sample_rate);

  double sum_sq = 0, peak = 0;
  for (const float s : audio.mono) {
    sum_sq += static_cast<double>(s) * s;
    peak = std::max(peak, static_cast<double>(std::abs(s)));
  }
  const double rms = audio.mono.empty() ? 0 : std::sqrt(sum_sq / static_cast<double>(audio.mono.size()));
  const auto spectrum = analyse_spectrum(audio.mono, audio.sample_rate);
  if (detect_key) result.key = processing::detect_key(spectrum.chroma);

  // The crest is the distance between two floored levels: a peak of 1 over an RMS of 0.1 gives 0 -
  // (-20) = 20 dB, and silence gives 0.
  result.facts = {.sample_type = sample_type,
                  .duration_seconds = result.duration_seconds,
                  .bpm = result.bpm,
                  .key = result.key,
                  .rms_db = decibels(rms),
                  .crest_db = decibels(peak) - decibels(rms),
                  .spectrum = spectrum};
  return result;
}

}  // namespace vantix::service::processing
