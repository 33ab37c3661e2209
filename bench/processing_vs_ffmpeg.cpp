// The processing worker's work on a 10-second 44.1 kHz stereo WAV (decode,
// peaks, tempo, key and the tagger's measurements) against ffmpeg decoding the
// same file to nothing. Usage: bench_processing_vs_ffmpeg [rounds]; VANTIX_BENCH_SMALL runs 3.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_timing.h"
#include "service/processing/analysis.h"
#include "service/processing/audio_decoder.h"
#include "service/seed/audio_encoding.h"
#include "service/seed/synth.h"

namespace {

constexpr double kSeconds = 10;
constexpr int kRate = 44100;
constexpr int kDefaultRounds = 9;
constexpr int kSmallRounds = 3;

using vantix::service::seed::Signal;

// A drum loop under a chord at the synth's rate, spread to 44.1 kHz stereo.
std::string ten_second_wav() {
  namespace seed = vantix::service::seed;
  // The fixed seed gives the random number generator the same start in each run.
  std::mt19937 rng(1);
  Signal mono;
  // Whole bars are added until there are at least ten seconds; the resize below cuts off what runs
  // over.
  while (mono.size() < kSeconds * seed::kSampleRate) {
    const auto bar = seed::drum_loop(120, rng);
    mono.insert(mono.end(), bar.begin(), bar.end());
  }
  mono.resize(static_cast<std::size_t>(kSeconds * seed::kSampleRate));
  const auto pad = seed::pad_chord({57, 60, 64}, kSeconds);
  // Halving the sum keeps the mix within -1 to 1 when both parts are. The shared index needs a pad
  // at least as long as the trimmed loop.
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (mono[i] + pad[i]);
  Signal stereo;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    // Each synth sample becomes two stereo frames, itself and the midpoint to the next one, with
    // the right channel at 0.9 of the left. Samples 0.2 and 0.4 give left values 0.2 and 0.3 for
    // the first. The last sample has no successor and is repeated. Doubling reaches kRate only
    // from a synth rate of half that.
    const float next = i + 1 < mono.size() ? mono[i + 1] : mono[i];
    for (const float v : {mono[i], 0.5f * (mono[i] + next)}) stereo.insert(stereo.end(), {v, 0.9f * v});
  }
  return seed::encode_wav(stereo, kRate, 2);
}

}  // namespace

int main(int argc, char** argv) {
  // An argument wins over the environment variable. Text that is no number reads as 0 and is
  // raised to 1, since the median needs at least one round.
  const int rounds = argc > 1                            ? std::max(1, std::atoi(argv[1]))
                     : std::getenv("VANTIX_BENCH_SMALL") ? kSmallRounds
                                                         : kDefaultRounds;
  // Checked before the folder is made, so this early return leaves nothing behind.
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "bench_processing_vs_ffmpeg: ffmpeg is not installed\n");
    return 1;
  }
  const auto folder = std::filesystem::temp_directory_path() / ("vantix-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto wav = folder / "ten-seconds.wav";
  std::ofstream(wav, std::ios::binary) << ten_second_wav();
  // The null output makes ffmpeg decode everything and write no file; -nostdin keeps it off the
  // terminal.
  const std::string ffmpeg = "ffmpeg -nostdin -loglevel error -i '" + wav.string() + "' -f null -";

  std::printf("process a 10 s 44.1 kHz stereo WAV\n");
  vantix::bench::compare(
      "decode + peaks + bpm + key",
      [&] {
        namespace processing = vantix::service::processing;
        const auto audio = processing::decode_audio_file(wav);
        if (!audio) std::abort();
        const auto analysis = processing::analyse(*audio, "loop", true);
        // The sound has a steady beat and a chord, so a result without tempo or key aborts the
        // run.
        if (!analysis.bpm || !analysis.key) std::abort();
      },
      "ffmpeg -i file -f null -",
      [&] {
        if (std::system(ffmpeg.c_str()) != 0) std::abort();
      },
      rounds);

  std::filesystem::remove_all(folder);
  return 0;
}
