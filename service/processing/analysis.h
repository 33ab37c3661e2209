#pragma once

#include <optional>
#include <string>

#include "service/processing/audio_decoder.h"
#include "service/processing/tagger.h"

namespace vantix::service::processing {

struct Analysis {
  double duration_seconds = 0;
  std::string peaks;
  std::optional<double> bpm;
  std::optional<std::string> key;
  SoundFacts facts;  // what the tagger reads
};

// Everything the catalogue shows of a decoded file. One-shots get no tempo;
// the key is looked for only when asked.
Analysis analyse(const DecodedAudio& audio, const std::string& sample_type, bool detect_key);

}  // namespace vantix::service::processing
