/*
 * Measures where a signal's energy lies by taking the FFT of one window after another and adding
 * up squared magnitudes over the whole signal. The pitch class of each bin is worked out once,
 * before that loop. The centroid and the two shares are divided by the total at the end, while the
 * chroma stays a raw sum that grows with length and loudness.
 */
#include "service/processing/spectrum.h"

#include <aubio/aubio.h>

#include <cmath>
#include <memory>

namespace vantix::service::processing {
namespace {

// Windows of about 0.19 s resolve semitones down to the bass's upper octave.
constexpr double kWindowSeconds = 0.185;
// Bins outside these bounds still count towards the total, the centroid and the shares, but not
// the chroma.
constexpr double kChromaLowHz = 55;
constexpr double kChromaHighHz = 5000;
constexpr double kLowHz = 150;
constexpr double kHighHz = 5000;

struct FftDeleter {
  void operator()(aubio_fft_t* f) const { del_aubio_fft(f); }
};
struct FvecDeleter {
  void operator()(fvec_t* v) const { del_fvec(v); }
};
struct CvecDeleter {
  void operator()(cvec_t* v) const { del_cvec(v); }
};

// The smallest power of two, from 512 up, that spans kWindowSeconds: 44100 Hz needs 8158.5 samples
// and gets 8192.
uint_t window_size(int sample_rate) {
  uint_t size = 512;
  while (size < kWindowSeconds * sample_rate) size *= 2;
  return size;
}

}  // namespace

Spectrum analyse_spectrum(const std::vector<float>& mono, int sample_rate) {
  Spectrum result;
  const uint_t size = window_size(sample_rate);
  std::unique_ptr<aubio_fft_t, FftDeleter> fft(new_aubio_fft(size));
  std::unique_ptr<fvec_t, FvecDeleter> frame(new_fvec(size));
  std::unique_ptr<fvec_t, FvecDeleter> window(new_aubio_window(const_cast<char*>("hanningz"), size));
  std::unique_ptr<cvec_t, CvecDeleter> bins(new_cvec(size));
  // The untouched result has an all-zero chroma, for which detect_key claims no key.
  if (!fft || !frame || !window || !bins) return result;

  const double bin_hz = static_cast<double>(sample_rate) / size;
  std::vector<int> pitch_class(size / 2 + 1, -1);
  // Bin 0 is the signal's constant offset, which has no pitch, so both loops over the bins start
  // at 1.
  for (uint_t b = 1; b < pitch_class.size(); ++b) {
    const double hz = b * bin_hz;
    if (hz < kChromaLowHz || hz > kChromaHighHz) continue;
    // The nearest MIDI note, where 69 is A at 440 Hz. Multiples of 12 are Cs, so the remainder
    // counts from C: 69 % 12 = 9, an A.
    const long midi = std::lround(69 + 12 * std::log2(hz / 440));
    pitch_class[b] = static_cast<int>(((midi % 12) + 12) % 12);
  }

  double total = 0, weighted_hz = 0, low = 0, high = 0;
  // Frames do not overlap: a whole-file average needs no more.
  for (std::size_t start = 0; start < mono.size(); start += size) {
    // The last window is filled up with zeros when the signal ends inside it.
    for (uint_t i = 0; i < size; ++i) {
      const std::size_t at = start + i;
      fvec_set_sample(frame.get(), (at < mono.size() ? mono[at] : 0.f) * fvec_get_sample(window.get(), i), i);
    }
    aubio_fft_do(fft.get(), frame.get(), bins.get());
    for (uint_t b = 1; b < pitch_class.size(); ++b) {
      const double magnitude = cvec_norm_get_sample(bins.get(), b);
      const double energy = magnitude * magnitude;
      const double hz = b * bin_hz;
      total += energy;
      weighted_hz += energy * hz;
      if (hz < kLowHz) low += energy;
      if (hz > kHighHz) high += energy;
      if (pitch_class[b] >= 0) result.chroma[static_cast<std::size_t>(pitch_class[b])] += energy;
    }
  }
  if (total > 0) {
    result.centroid_hz = weighted_hz / total;
    result.low_ratio = low / total;
    result.high_ratio = high / total;
  }
  return result;
}

}  // namespace vantix::service::processing
