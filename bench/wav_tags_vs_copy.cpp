// write_wav_tags on a 100 MB WAV against copying the same file.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio_metadata/wav_tags.h"
#include "bench_timing.h"

namespace {

constexpr std::uint32_t kDataSize = 100 * 1024 * 1024;
constexpr int kRounds = 9;

void put_le32(std::ofstream& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.put(static_cast<char>((value >> shift) & 0xFF));
}

void write_wav(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  const char fmt[] = {1, 0, 2, 0,  0x44, static_cast<char>(0xAC), 0, 0, 0x10, static_cast<char>(0xB1), 2,
                      0, 4, 0, 16, 0};
  out.write("RIFF", 4);
  put_le32(out, 4 + 8 + sizeof fmt + 8 + kDataSize);
  out.write("WAVEfmt ", 8);
  put_le32(out, sizeof fmt);
  out.write(fmt, sizeof fmt);
  out.write("data", 4);
  put_le32(out, kDataSize);
  std::string block(1 << 20, '\x5a');
  for (std::size_t written = 0; written < kDataSize; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

}  // namespace

int main() {
  auto folder = std::filesystem::temp_directory_path() / ("vantix-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto wav = folder / "big.wav";
  write_wav(wav);

  std::printf("tag a 100 MB WAV\n");
  vantix::bench::compare(
      "write_wav_tags",
      [&] {
        if (!vantix::audio_metadata::write_wav_tags(wav, "Kick", "Pack",
                                                    "Downloaded from https://vantix.example/sample/1"))
          std::abort();
      },
      "copy of the file",
      [&] { std::filesystem::copy_file(wav, folder / "copy.wav", std::filesystem::copy_options::overwrite_existing); },
      kRounds);

  std::filesystem::remove_all(folder);
}
