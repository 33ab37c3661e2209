#pragma once

#include <array>
#include <optional>
#include <string>

namespace vantix::service::processing {

// The key whose Krumhansl-Kessler profile best matches the chroma, written
// as the catalogue writes keys ("A", "F#m"); nullopt when none fits well.
std::optional<std::string> detect_key(const std::array<double, 12>& chroma);

}  // namespace vantix::service::processing
