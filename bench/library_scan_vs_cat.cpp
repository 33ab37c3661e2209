// Indexing a download folder of small WAV files against reading all their
// bytes with cat; a rescan that finds nothing changed against listing the
// files with find; then the p95 of the page's searches over the finished
// index against the same words matched with LIKE over every record.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "library/library_index.h"
#include "library/library_scan.h"
#include "library/sqlite_connection.h"

namespace {

namespace fs = std::filesystem;
using vantix::library::LibraryIndex;

const int kFiles = vantix::bench::small_run() ? 200 : 10'000;
const int kRounds = vantix::bench::small_run() ? 1 : 3;
const int kSearches = vantix::bench::small_run() ? 200 : 2'000;
// 10,000 files make 200 packs and the 200 of a small run make 4. The queries in main draw pack
// numbers from the same division, so they name folders that exist.
constexpr int kFilesPerPack = 50;
constexpr int kFrames = 22'050;  // half a second at 44.1 kHz, mono 16-bit
const std::vector<std::string> kWords = {"kick", "snare", "hat", "pad", "bass", "vox", "fx", "loop", "chord", "riser"};

// Writes the lowest `bytes` bytes of `value`, least significant first, as RIFF fields need:
// le(44100, 4) gives 44 AC 00 00 in hex.
std::string le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// Builds the file from the inside out, because each size field counts what follows it. 22,050
// frames give 44,100 bytes of PCM, and with the 44 header bytes a file has 44,144 bytes, of which
// the RIFF size field counts 44,136.
std::string wav_bytes(int seed) {
  std::string pcm;
  pcm.reserve(kFrames * 2);
  for (int i = 0; i < kFrames; ++i) {
    // The pitch runs from 110 to 509 Hz with the seed, so files whose numbers differ by 400 hold
    // the same sound.
    auto sample = static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * (110 + seed % 400) / 44100));
    // A negative sample goes out in two's complement: -1 becomes 0xFFFF.
    pcm += le(static_cast<std::uint16_t>(sample), 2);
  }
  // In order: PCM, one channel, the sample rate, bytes per second (44100 * 2), bytes per frame and
  // bits per sample. A change of rate or width has to be made in all the fields that depend on it.
  std::string fmt = le(1, 2) + le(1, 2) + le(44100, 4) + le(88200, 4) + le(2, 2) + le(16, 2);
  std::string chunks = "fmt " + le(16, 4) + fmt + "data" + le(static_cast<std::uint32_t>(pcm.size()), 4) + pcm;
  return "RIFF" + le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// File 57 becomes "Pack 1/loop 57.wav": 57 / 50 picks the pack and 57 % 10 the word. The number
// keeps names apart.
void lay_out(const fs::path& folder) {
  for (int i = 0; i < kFiles; ++i) {
    auto pack = folder / ("Pack " + std::to_string(i / kFilesPerPack));
    fs::create_directories(pack);
    std::ofstream(pack / (kWords[i % kWords.size()] + " " + std::to_string(i) + ".wav"), std::ios::binary)
        << wav_bytes(i);
  }
}

// Takes the value at 95% of the sorted list: index 1900 of 2,000. The list must not be empty.
double percentile_95(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() * 95 / 100];
}

template <class Run>
double time_ms(Run&& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  auto work = fs::temp_directory_path() / ("vantix-bench-library-" + std::to_string(::getpid()));
  auto folder = work / "Downloads";
  auto index_file = work / "library.sqlite";
  lay_out(folder);

  std::printf("index %d WAV files of %d frames\n", kFiles, kFrames);
  auto scan = [&] {
    // SQLite's side files go with the database, so that each round indexes from nothing and no old
    // log meets a new file. Removing a file that does not exist is no error here.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(index_file.string() + suffix);
    auto index = LibraryIndex::open(index_file);
    if (!index || !vantix::library::scan_library(folder, *index)) std::abort();
  };
  std::string cat = "find '" + folder.string() + "' -type f -exec cat {} + > /dev/null";
  double scan_ms = vantix::bench::compare(
      "scan_library", scan, "cat of every file", [&] { std::system(cat.c_str()); }, kRounds);
  std::printf("scan_library %.0f files/s, per file %.3f ms\n", kFiles / (scan_ms / 1000), scan_ms / kFiles);

  // Opens the index that the last timed scan left behind, so the rescans below find every file
  // already recorded.
  auto index = LibraryIndex::open(index_file);
  if (!index) std::abort();
  std::string find = "find '" + folder.string() + "' -maxdepth 2 -type f > /dev/null";
  vantix::bench::compare(
      "rescan, nothing changed",
      [&] {
        if (!vantix::library::scan_library(folder, *index)) std::abort();
      },
      "find listing every file", [&] { std::system(find.c_str()); }, kRounds);
  double stale_ms = time_ms([&] {
    // The folder has not changed since the rescans, so an answer of "stale" ends the run.
    if (!vantix::library::library_stale(folder, *index)) std::abort();
  });
  std::printf("library_stale on the scanned folder %.2f ms\n", stale_ms);

  // The page's searches: a word begun, sometimes a tempo floor or a pack, one page of rows.
  std::mt19937 random(7);
  // The queries are made up front from a fixed seed, so both timed passes ask the same ones and
  // their making is not timed.
  std::vector<vantix::library::SearchQuery> queries;
  for (int i = 0; i < kSearches; ++i) {
    vantix::library::SearchQuery query;
    // Keeps the first two or three letters, as in "sn" or "sna" for "snare"; "fx" stays whole.
    query.text = kWords[random() % kWords.size()].substr(0, 2 + random() % 2);
    // The two conditions overlap to give four kinds of query: number 0 has neither filter, 1 has
    // both, 2 only the pack and 3 only the tempo floor.
    if (i % 2) query.bpm_min = 60 + random() % 60;
    if (i % 3) query.pack = "Pack " + std::to_string(random() % (kFiles / kFilesPerPack));
    // Joining an empty name adds the trailing separator, so the text ends in "Downloads/".
    query.folder = (folder / "").string();
    queries.push_back(query);
  }
  std::vector<double> search_ms;
  for (const auto& query : queries) {
    search_ms.push_back(time_ms([&] {
      if (!index->search(query)) std::abort();
    }));
  }
  // Reference: the same filters with the words matched by LIKE over every record, no text index.
  auto db = vantix::library::Connection::open(index_file);
  if (!db) std::abort();
  std::vector<double> like_ms;
  for (const auto& query : queries) {
    like_ms.push_back(time_ms([&] {
      vantix::library::Statement rows(
          db->handle(),
          "SELECT path, title FROM tracks WHERE (title LIKE ?1 OR pack LIKE ?1 OR genre LIKE ?1 OR file_name LIKE ?1)"
          " AND (?2 IS NULL OR bpm >= ?2) AND (?3 = '' OR pack = ?3) ORDER BY title COLLATE NOCASE, path LIMIT 50");
      // One bound pattern such as "%sn%" serves all four LIKE tests. A NULL ?2 or an empty ?3
      // switches its filter off in the SQL.
      rows.bind(1, "%" + query.text + "%").bind(2, query.bpm_min).bind(3, query.pack);
      while (rows.step()) {
      }
      // The loop also ends if a step fails, so the error text is checked before the time counts.
      if (!rows.error().empty()) std::abort();
    }));
  }
  double p95 = percentile_95(search_ms);
  double like_p95 = percentile_95(like_ms);
  std::printf("search over %d files, p95 of %d searches %.2f ms\n", kFiles, kSearches, p95);
  std::printf("LIKE over every record, p95 %.2f ms\n", like_p95);
  std::printf("ratio %.2f (search p95 to LIKE p95)\n", p95 / like_p95);
  fs::remove_all(work);
}
