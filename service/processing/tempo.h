#pragma once

#include <optional>
#include <vector>

namespace vantix::service::processing {

// Tempos are folded by octaves into this range, where loops are written.
constexpr double kMinBpm = 70;
constexpr double kMaxBpm = 180;

// Tempo from aubio's beat tracker; nullopt when it finds no steady beat.
std::optional<double> estimate_bpm(const std::vector<float>& mono, int sample_rate);

}  // namespace vantix::service::processing
