// write_wav_tags on a 100 MB WAV against copying the same file, and against
// copying it and syncing the copy to disk as the tag writer does.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio_metadata/wav_tags.h"
#include "bench_timing.h"

namespace {

// 100 * 1024 * 1024 is 104857600, which fits the 32-bit size fields of a WAV. Keep it a whole
// number of MiB: write_wav writes blocks of that size.
const std::uint32_t kDataSize = (vantix::bench::small_run() ? 1 : 100) * 1024 * 1024;
const int kRounds = vantix::bench::small_run() ? 3 : 9;

void put_le32(std::ofstream& out, std::uint32_t value) {
  // Shifts out the lowest byte first whatever the host's byte order: 0x12345678 goes out as 78 56
  // 34 12.
  for (int shift = 0; shift < 32; shift += 8) out.put(static_cast<char>((value >> shift) & 0xFF));
}

void write_wav(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  // PCM, 2 channels, 44100 Hz (0xAC44), 176400 bytes a second (0x2B110), 4 bytes a frame, 16 bits,
  // all little-endian. The casts are there because 0xAC and 0xB1 do not fit a signed char.
  const char fmt[] = {1, 0, 2, 0,  0x44, static_cast<char>(0xAC), 0, 0, 0x10, static_cast<char>(0xB1), 2,
                      0, 4, 0, 16, 0};
  out.write("RIFF", 4);
  // The RIFF size counts what follows it: 4 for WAVE, 8 + 16 for the fmt chunk, 8 for the data
  // header, then the samples.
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

// From the second round on the copy already exists, and without overwrite_existing copy_file would
// throw.
void copy_over(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

int main() {
  auto folder = std::filesystem::temp_directory_path() / ("vantix-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto wav = folder / "big.wav";
  write_wav(wav);

  std::printf("tag a %u MB WAV\n", kDataSize >> 20);
  auto tag = [&] {
    // A failed write ends the run, so no time is reported for work that was not done.
    if (!vantix::audio_metadata::write_wav_tags(wav, "Kick", "Pack", "Downloaded from https://vantix.example/sample/1"))
      std::abort();
  };
  vantix::bench::compare(
      "write_wav_tags", tag, "copy of the file", [&] { copy_over(wav, folder / "copy.wav"); }, kRounds);
  vantix::bench::compare(
      "write_wav_tags", tag, "copy of the file + fsync",
      [&] {
        copy_over(wav, folder / "copy.wav");
        // fsync flushes the file, not just what this descriptor wrote, so a read-only one opened
        // after the copy will do.
        int fd = ::open((folder / "copy.wav").c_str(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
      },
      kRounds);

  std::filesystem::remove_all(folder);
}
