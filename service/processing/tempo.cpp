#include "service/processing/tempo.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vantix::service::processing {
namespace {

// aubio's beat tracker weighs candidate periods in hops, tuned for 512-sample
// hops at 44.1 kHz; other rates keep that hop duration so that it prefers the
// same tempi.
constexpr double kHopSeconds = 512.0 / 44100;
constexpr std::size_t kMinBeats = 4;
// Beats further than this from the typical interval break a steady run.
constexpr double kIntervalTolerance = 0.2;

struct TempoDeleter {
  void operator()(aubio_tempo_t* t) const { del_aubio_tempo(t); }
};
struct FvecDeleter {
  void operator()(fvec_t* v) const { del_fvec(v); }
};

uint_t hop_size(int sample_rate) {
  uint_t hop = 64;
  while (hop * 1.5 < kHopSeconds * sample_rate) hop *= 2;
  return hop;
}

std::vector<double> beat_times(const std::vector<float>& mono, int sample_rate) {
  const uint_t hop_frames = hop_size(sample_rate);
  std::unique_ptr<aubio_tempo_t, TempoDeleter> tempo(
      new_aubio_tempo("default", 2 * hop_frames, hop_frames, static_cast<uint_t>(sample_rate)));
  std::unique_ptr<fvec_t, FvecDeleter> hop(new_fvec(hop_frames));
  std::unique_ptr<fvec_t, FvecDeleter> out(new_fvec(1));
  std::vector<double> beats;
  if (!tempo || !hop || !out) return beats;
  for (std::size_t start = 0; start < mono.size(); start += hop_frames) {
    for (uint_t i = 0; i < hop_frames; ++i) {
      const std::size_t at = start + i;
      fvec_set_sample(hop.get(), at < mono.size() ? mono[at] : 0.f, i);
    }
    aubio_tempo_do(tempo.get(), hop.get(), out.get());
    if (fvec_get_sample(out.get(), 0) != 0) beats.push_back(aubio_tempo_get_last_s(tempo.get()));
  }
  return beats;
}

}  // namespace

std::optional<double> estimate_bpm(const std::vector<float>& mono, int sample_rate) {
  const auto beats = beat_times(mono, sample_rate);
  if (beats.size() < kMinBeats) return std::nullopt;
  std::vector<double> intervals;
  for (std::size_t i = 1; i < beats.size(); ++i) intervals.push_back(beats[i] - beats[i - 1]);
  auto sorted = intervals;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double typical = sorted[sorted.size() / 2];
  if (typical <= 0) return std::nullopt;

  // The mean interval over the longest steady run: each beat time is only
  // known to a hop, so a long run averages that error away.
  std::size_t best_first = 0, best_last = 0, first = 0;
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    if (std::abs(intervals[i] - typical) > kIntervalTolerance * typical) {
      first = i + 1;
      continue;
    }
    if (i + 1 - first > best_last - best_first) best_first = first, best_last = i + 1;
  }
  if (best_last - best_first + 1 < kMinBeats) return std::nullopt;
  double bpm = 60.0 * static_cast<double>(best_last - best_first) / (beats[best_last] - beats[best_first]);
  while (bpm < kMinBpm) bpm *= 2;
  while (bpm >= kMaxBpm) bpm /= 2;
  return std::round(bpm * 10) / 10;
}

}  // namespace vantix::service::processing
