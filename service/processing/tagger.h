#pragma once

#include <optional>
#include <string>
#include <vector>

#include "service/processing/spectrum.h"

namespace vantix::service::processing {

// What the tagger's rules look at.
struct SoundFacts {
  std::string sample_type;
  double duration_seconds = 0;
  std::optional<double> bpm;
  std::optional<std::string> key;
  double rms_db = -120;  // loudness, dB below full scale
  double crest_db = 0;   // peak over RMS: high for sharp transients
  Spectrum spectrum;
};

struct TagGuess {
  std::string name;   // a name of the tag vocabulary
  double confidence;  // 0 to 1
};

// Every tag a rule proposes, with its confidence; callers keep those at or
// above their threshold.
std::vector<TagGuess> guess_tags(const SoundFacts& facts);

}  // namespace vantix::service::processing
