#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace vantix::service::seed {

constexpr int kSampleRate = 22050;

using Signal = std::vector<float>;

double note_frequency(int midi_note);

// Drum voices, each a one-shot of its natural length.
Signal kick(std::mt19937& rng);
Signal snare(std::mt19937& rng);
Signal hat(std::mt19937& rng, bool open);
Signal clap(std::mt19937& rng);

// Pitched voices of a given length in seconds.
Signal bass_note(int midi_note, double seconds, double drive);
Signal pad_chord(const std::vector<int>& midi_notes, double seconds);
Signal pluck_note(int midi_note, double seconds, std::mt19937& rng);

// One bar of 4/4 at `bpm`: a drum pattern, a bass line or a pluck line in the key
// whose tonic is `root` (minor when `minor`), and a sustained chord.
Signal drum_loop(double bpm, std::mt19937& rng);
Signal bass_loop(double bpm, int root, bool minor, std::mt19937& rng);
Signal pluck_loop(double bpm, int root, bool minor, std::mt19937& rng);
Signal pad_loop(double bpm, int root, bool minor);

// Scales the signal so that its loudest point reaches `peak`.
void normalize(Signal& signal, float peak = 0.89f);

}  // namespace vantix::service::seed
