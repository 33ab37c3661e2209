#include "service/processing/tagger.h"

#include <algorithm>

namespace vantix::service::processing {
namespace {

// 0 at `from`, 1 at `to`, linear between (either direction).
double ramp(double value, double from, double to) { return std::clamp((value - from) / (to - from), 0.0, 1.0); }

}  // namespace

std::vector<TagGuess> guess_tags(const SoundFacts& facts) {
  const auto& s = facts.spectrum;
  const bool minor = facts.key && facts.key->ends_with("m");
  const double bpm = facts.bpm.value_or(0);
  std::vector<TagGuess> guesses = {
      // The author's own choice of type is the surest fact there is.
      {"Loop", facts.sample_type == "loop" ? 0.95 : 0.0},
      {"One-Shot", facts.sample_type == "one_shot" ? 0.95 : 0.0},
      {"Preset", facts.sample_type == "preset" ? 0.95 : 0.0},
      // Sharp attacks stand far above the average level.
      {"Punchy", ramp(facts.crest_db, 10, 20) * ramp(facts.rms_db, -40, -25)},
      // Most energy in the sub and bass range.
      {"Deep", ramp(s.low_ratio, 0.35, 0.75)},
      // A lot of energy above 5 kHz.
      {"Airy", ramp(s.high_ratio, 0.08, 0.25)},
      {"Crisp", ramp(s.centroid_hz, 2500, 6000) * ramp(facts.crest_db, 8, 16)},
      // Energy centred in the low mids, little top.
      {"Warm", ramp(s.centroid_hz, 200, 500) * ramp(s.centroid_hz, 2500, 1200) * ramp(s.high_ratio, 0.1, 0.02)},
      {"Dark", ramp(s.centroid_hz, 1500, 400) * (minor ? 1.0 : 0.6)},
      {"Chill", facts.bpm ? ramp(bpm, 105, 80) : 0.0},
      {"Energetic", facts.bpm ? ramp(bpm, 118, 140) * ramp(facts.rms_db, -30, -15) : 0.0},
  };
  std::erase_if(guesses, [](const TagGuess& g) { return g.confidence <= 0; });
  return guesses;
}

}  // namespace vantix::service::processing
