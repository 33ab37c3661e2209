/*
 * Synthesizes short mono drum hits, notes and one-bar loops as float samples, using arithmetic and
 * the caller's random generator. Voices are rendered whole into their own buffers, and the loops
 * place them on a rhythmic grid by adding them into a bar of fixed length. Peaks are not limited
 * while mixing, so `normalize` belongs after the last mix. The generator is shared state: adding,
 * removing or reordering draws changes everything rendered after them from the same seed.
 */
#include "service/seed/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantix::service::seed {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Drops the fraction, so a length or offset is never rounded up past its time.
std::size_t frames(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }

float noise(std::mt19937& rng) { return std::uniform_real_distribution<float>(-1.f, 1.f)(rng); }

// Adds to what `out` already holds and cuts off whatever would run past its end, so a loop keeps
// its exact length even when a late note is still ringing.
void mix_into(Signal& out, const Signal& voice, std::size_t at, float gain) {
  for (std::size_t i = 0; i < voice.size() && at + i < out.size(); ++i) out[at + i] += voice[i] * gain;
}

// Naive sawtooth through a one-pole low-pass: cheap and warm enough at this rate.
Signal filtered_saw(double frequency, double seconds, double cutoff, double detune = 0) {
  Signal out(frames(seconds));
  // The second oscillator starts at 0.37 of a cycle, so that the two saws do not begin in step.
  double phase_a = 0, phase_b = 0.37, state = 0;
  // Turns the cutoff into the share of the remaining distance covered per sample: 900 Hz gives 1 -
  // exp(-0.256), about 0.23. A higher cutoff follows the saw more closely and sounds brighter.
  const double alpha = 1 - std::exp(-kTwoPi * cutoff / kSampleRate);
  for (auto& sample : out) {
    // Two saws of -1 to 1 add up to at most 2 either way; the 0.5 on the next line brings the sum
    // back into range.
    const double saw = (2 * phase_a - 1) + (2 * phase_b - 1);
    state += alpha * (saw * 0.5 - state);
    sample = static_cast<float>(state);
    phase_a += frequency / kSampleRate;
    phase_b += frequency * (1 + detune) / kSampleRate;
    // Keeps the phase in [0, 1), which the saw formula relies on.
    phase_a -= std::floor(phase_a);
    phase_b -= std::floor(phase_b);
  }
  return out;
}

// Returns seven ascending notes with the tonic at index 0, which `bass_loop` uses for its first
// note.
std::vector<int> scale_of(int root, bool minor) {
  static constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
  static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
  std::vector<int> notes;
  for (int step : minor ? kMinor : kMajor) notes.push_back(root + step);
  return notes;
}

}  // namespace

// Equal temperament around note 69 at 440 Hz; twelve notes lower, 57 gives 220 Hz.
double note_frequency(int midi_note) { return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0); }

// The pitch falls from 150-165 Hz towards a random 40-55 Hz. Because the frequency changes, the
// phase is summed sample by sample; sin(2*pi*f*t) with a moving f would give the wrong pitch.
Signal kick(std::mt19937& rng) {
  Signal out(frames(0.45));
  double phase = 0;
  const double tone = 40 + 15 * std::uniform_real_distribution<double>(0, 1)(rng);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    phase += (tone + 110 * std::exp(-t * 30)) / kSampleRate;
    out[i] = static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t * 7));
  }
  return out;
}

// The 190 Hz body dies away faster (rate 30) than the noise (rate 18), leaving a noisy tail.
Signal snare(std::mt19937& rng) {
  Signal out(frames(0.3));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    out[i] = static_cast<float>(noise(rng) * 0.7 * std::exp(-t * 18) + std::sin(kTwoPi * 190 * t) * std::exp(-t * 30));
  }
  return out;
}

Signal hat(std::mt19937& rng, bool open) {
  Signal out(frames(open ? 0.35 : 0.08));
  float previous = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const float n = noise(rng);
    // The difference of neighbouring noise values suppresses low frequencies; it can reach 2,
    // hence the 0.5.
    out[i] = static_cast<float>((n - previous) * 0.5 * std::exp(-t * (open ? 10 : 60)));
    previous = n;
  }
  return out;
}

Signal clap(std::mt19937& rng) {
  Signal out(frames(0.25));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Opens the noise for 4 ms every 11 ms: at 0, 11 and 22 ms, then at 33 ms until the 35 ms
    // limit cuts it short. The decaying tail runs underneath throughout.
    const double burst = std::fmod(t, 0.011) < 0.004 && t < 0.035 ? 1.0 : 0.0;
    out[i] = static_cast<float>(noise(rng) * (burst + std::exp(-t * 25) * 0.6));
  }
  return out;
}

// `drive` both brightens and distorts: 0.4 gives a 660 Hz cutoff and a gain of 2.2 into tanh,
// which keeps the result within -1 to 1.
Signal bass_note(int midi_note, double seconds, double drive) {
  Signal out = filtered_saw(note_frequency(midi_note), seconds, 300 + 900 * drive, 0.004);
  const std::size_t release = std::min(out.size(), frames(0.03));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double env = std::exp(-t * 2.5);
    // Fades the last 30 ms linearly to nearly zero, so the note does not end in a click. A shorter
    // note fades over its whole length.
    if (i + release > out.size()) env *= static_cast<double>(out.size() - i) / static_cast<double>(release);
    const double x = out[i] * env * (1 + 3 * drive);
    out[i] = static_cast<float>(std::tanh(x));
  }
  return out;
}

Signal pad_chord(const std::vector<int>& midi_notes, double seconds) {
  Signal out(frames(seconds));
  for (int note : midi_notes) mix_into(out, filtered_saw(note_frequency(note), seconds, 900, 0.006), 0, 0.35f);
  // Capping each ramp at a third of the length leaves at least a third at full level: a one-second
  // chord rises and falls over 0.33 s each.
  const double attack = std::min(0.6, seconds / 3), release = std::min(0.8, seconds / 3);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double env = std::min({1.0, t / attack, (seconds - t) / release});
    out[i] *= static_cast<float>(std::max(0.0, env));
  }
  return out;
}

Signal pluck_note(int midi_note, double seconds, std::mt19937& rng) {
  // Karplus-Strong: a noise burst in a damped delay line.
  const auto period = static_cast<std::size_t>(kSampleRate / note_frequency(midi_note));
  // At least two slots, so that a slot and its neighbour differ. Note 69 gets 22050 / 440 = 50
  // slots.
  Signal line(std::max<std::size_t>(period, 2));
  for (auto& v : line) v = noise(rng);
  Signal out(frames(seconds));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t at = i % line.size();
    const float next = line[(at + 1) % line.size()];
    out[i] = line[at];
    // Averaging neighbours dulls the tone with each pass round the line, and a factor just below
    // 0.5 makes it fade as well.
    line[at] = 0.497f * (line[at] + next);
  }
  return out;
}

Signal drum_loop(double bpm, std::mt19937& rng) {
  const double step = 60.0 / bpm / 4;  // sixteenth note
  Signal out(frames(step * 16));
  // Each voice is rendered once and reused, so all hits of one kind in the bar are identical.
  const Signal k = kick(rng), s = snare(rng), h = hat(rng, false), o = hat(rng, true);
  const int variant = std::uniform_int_distribution<int>(0, 2)(rng);
  for (int i = 0; i < 16; ++i) {
    const auto at = frames(step * i);
    // Variant 0 kicks on steps 0 and 8 only; 1 adds step 10, and 2 adds steps 6 and 11.
    const bool kick_here = i == 0 || i == 8 || (variant == 1 && i == 10) || (variant == 2 && (i == 6 || i == 11));
    if (kick_here) mix_into(out, k, at, 0.9f);
    if (i == 4 || i == 12) mix_into(out, s, at, 0.7f);
    if (i % 2 == 0) mix_into(out, h, at, 0.35f);
    if (variant != 0 && i == 14) mix_into(out, o, at, 0.3f);
  }
  return out;
}

Signal bass_loop(double bpm, int root, bool minor, std::mt19937& rng) {
  const double eighth = 60.0 / bpm / 2;
  Signal out(frames(eighth * 8));
  // Two octaves below `root`; `pick` then reaches only the first five notes of the scale.
  const auto scale = scale_of(root - 24, minor);
  std::uniform_int_distribution<int> pick(0, 4);
  for (int i = 0; i < 8; ++i) {
    // The fourth and eighth notes are left out two times in five, when the draw is 0 or 1.
    if (i % 4 == 3 && pick(rng) < 2) continue;
    const int note = i == 0 ? scale[0] : scale[static_cast<std::size_t>(pick(rng)) % scale.size()];
    mix_into(out, bass_note(note, eighth * 0.9, 0.4), frames(eighth * i), 0.8f);
  }
  return out;
}

Signal pluck_loop(double bpm, int root, bool minor, std::mt19937& rng) {
  const double sixteenth = 60.0 / bpm / 4;
  Signal out(frames(sixteenth * 16));
  const auto scale = scale_of(root + 12, minor);
  std::uniform_int_distribution<std::size_t> pick(0, scale.size() - 1);
  // Starts notes on steps 0, 2, 3, 5, 6, 8, 9, 11, 12, 14 and 15. Each lasts three steps, so
  // neighbours overlap.
  for (int i = 0; i < 16; i += (i % 3 == 0 ? 2 : 1)) {
    mix_into(out, pluck_note(scale[pick(rng)], sixteenth * 3, rng), frames(sixteenth * i), 0.5f);
  }
  return out;
}

// Half a bar on the tonic chord, then half on the fourth: root 60 in minor gives 60, 63, 67 and
// then 65, 68, 72.
Signal pad_loop(double bpm, int root, bool minor) {
  const double bar = 60.0 / bpm * 4;
  const int third = minor ? 3 : 4;
  Signal out = pad_chord({root, root + third, root + 7}, bar / 2);
  const Signal second = pad_chord({root + 5, root + 5 + (minor ? 3 : 4), root + 12}, bar / 2);
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

void normalize(Signal& signal, float peak) {
  float loudest = 0;
  for (float v : signal) loudest = std::max(loudest, std::abs(v));
  // Silence stays as it is, since there is no peak to divide by.
  if (loudest <= 0) return;
  for (auto& v : signal) v *= peak / loudest;
}

}  // namespace vantix::service::seed
