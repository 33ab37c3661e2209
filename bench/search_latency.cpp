// Search latency of the reference service over loopback HTTP: 20 typical
// queries on the demo catalogue, then on a generated catalogue of 100,000
// samples (or as many as the first argument says). The reference is a trivial
// request (one tag) measured in the same run.
// VANTIX_SEARCH_BENCH_DATA names a folder that keeps the generated catalogue:
// a later run of the same size reuses it (a million samples take minutes to
// make) and measures only the generated catalogue.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "service/app.h"
#include "service/db/packs.h"
#include "service/db/samples.h"
#include "service/db/schema.h"
#include "service/db/tags.h"
#include "service/ids.h"
#include "service/time_text.h"

namespace {

using namespace vantix::service;

constexpr int kRounds = 15;
constexpr int kGeneratedSamples = 100000;
constexpr int kSamplesPerGeneratedPack = 50;

struct Figures {
  double median_ms, p95_ms;
};

// Sorts its own copy and reads by index: 300 times give entries 150 and 285, and 20 give 10 and
// 19. The list must hold at least one time, as there is no entry to read in an empty one.
Figures figures_of(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)]};
}

// The service keeps the listing of a search until the catalogue changes, so the
// first round asks each query afresh and the later ones repeat it.
struct Rounds {
  std::vector<std::vector<double>> by_path;  // [path][round], in ms
  Figures all() const { return pick(0, kRounds); }
  Figures first() const { return pick(0, 1); }
  Figures repeated() const { return pick(1, kRounds); }
  // Pools rounds `from` up to but not including `to` from all paths. With 20 queries, first()
  // covers 20 times and repeated() 280. Each path must hold kRounds times, which measure() sees
  // to.
  Figures pick(int from, int to) const {
    std::vector<double> times;
    for (const auto& rounds : by_path) times.insert(times.end(), rounds.begin() + from, rounds.begin() + to);
    return figures_of(times);
  }
};

// Goes through all paths once per round instead of repeating one path at a time, so round 0 holds
// the first ask of each path as long as no path is listed twice.
Rounds measure(httplib::Client& client, const std::vector<std::string>& paths) {
  Rounds rounds{std::vector<std::vector<double>>(paths.size())};
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      const auto result = client.Get(paths[i].c_str());
      const auto end = std::chrono::steady_clock::now();
      // One failed request ends the program, so a returned Rounds has a time in each slot that
      // pick() reads.
      if (!result || result->status != 200) {
        std::fprintf(stderr, "failed: %s\n", paths[i].c_str());
        std::exit(1);
      }
      rounds.by_path[i].push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
  }
  return rounds;
}

// Tag ids are looked up by name in the database instead of being written down here. at(0) throws
// if a name finds no tag, so the catalogue must have all the tags named below.
std::vector<std::string> typical_queries(db::Database& db) {
  auto tag = [&db](const char* name) { return std::to_string(db::list_tags(db, std::string(name), 1, 0).at(0).id); };
  const std::string base = "/api/v1/samples?";
  return {base,
          base + "q=kick",
          base + "q=dark%20pad",
          base + "q=bass%20loop",
          base + "tags=" + tag("Trap"),
          base + "tags=" + tag("House") + "&tags=" + tag("Bass"),
          base + "bpm_min=120&bpm_max=130",
          base + "key=Am",
          base + "sample_type=loop",
          base + "sample_type=one_shot&bpm_min=80",
          base + "q=808",
          base + "q=lo",
          base + "q=techno&sample_type=loop",
          base + "tags=" + tag("Dark") + "&key=F%23m",
          base + "page=5",
          base + "page=50&limit=20",
          base + "q=synth&tags=" + tag("Warm"),
          base + "bpm_min=170",
          base + "q=pluck&key=C",
          base + "q=nothingmatchesthis"};
}

void report(const char* catalogue, httplib::Client& client, const std::vector<std::string>& queries) {
  // With a single path there are 15 times, so the p95 is entry 14, the slowest one.
  const auto reference = measure(client, {"/api/v1/tags/batch?ids=1"}).all();
  const auto search = measure(client, queries);
  const auto all = search.all(), first = search.first(), repeated = search.repeated();
  std::printf("%-28s search median %6.2f ms  p95 %6.2f ms   | reference (one tag) median %5.2f ms  p95 %5.2f ms\n",
              catalogue, all.median_ms, all.p95_ms, reference.median_ms, reference.p95_ms);
  std::printf(
      "    first ask of each query: median %6.2f ms  p95 %6.2f ms;  asked again: median %6.2f ms  p95 %6.2f ms\n",
      first.median_ms, first.p95_ms, repeated.median_ms, repeated.p95_ms);
  for (std::size_t i = 0; i < queries.size(); ++i) {
    // The first column is the single time from round 0; the second is the median of the 14 rounds
    // after it.
    std::printf("    %-60s first %7.2f ms  again %6.2f ms\n", queries[i].c_str(), search.by_path[i].front(),
                figures_of({search.by_path[i].begin() + 1, search.by_path[i].end()}).median_ms);
  }
}

// Adds approved packs of generated samples until the catalogue holds `target` samples.
void grow_catalogue(db::Database& db, int target) {
  // The fixed seed makes titles, types, tempos and keys come out alike for the same target, though
  // ids and creation times differ.
  std::mt19937 rng(7);
  // Fetched once for the whole load. The draw by remainder further down needs at least one tag
  // here.
  const auto tags = db::list_tags(db, std::nullopt, 100, 0);
  const char* types[] = {"loop", "one_shot", "preset"};
  const char* keys[] = {"C", "Cm", "D", "Dm", "E", "Em", "F", "F#m", "G", "Gm", "A", "Am", "A#", "Bm"};
  const char* words[] = {"Dark",  "Warm",  "Deep",  "Bass", "Kick",  "Pad",     "Pluck",  "Lo",     "Trap", "House",
                         "Snare", "Synth", "Chord", "Vox",  "Riser", "Texture", "Groove", "Melody", "Hat",  "Tom"};
  const auto now = iso8601(std::time(nullptr));
  // The whole load runs inside this one callback. Returning std::unexpected from it reports that a
  // sample could not be added.
  const auto loaded = db::load_samples_in_bulk(db, [&]() -> std::expected<void, std::string> {
    std::optional<std::int64_t> pack_seq;
    // Counting starts at 300, the size the first report gives for the demo catalogue, so `target`
    // includes those samples and a target of 300 adds nothing.
    for (int i = 300; i < target; ++i) {
      // 300 is a multiple of 50, so the first pass makes a pack. If pack_seq is empty after an
      // insert, the next sample tries again and need not wait for the next multiple.
      if (i % kSamplesPerGeneratedPack == 0 || !pack_seq) {
        pack_seq = db::insert_pack(db, {.id = new_id(),
                                        .title = "Generated Pack " + std::to_string(i),
                                        .moderation_status = "approved",
                                        .created_at = now});
      }
      // Gives titles such as "Dark_Kick_300"; the number keeps them distinct. The 20 here, like
      // the 3 and 14 below, is the length of its array and must change with it.
      const std::string title = std::string(words[rng() % 20]) + "_" + words[rng() % 20] + "_" + std::to_string(i);
      // Tempos run from 70 to 179. Nothing here writes audio at file_path, so these samples serve
      // for searching and not for playback.
      const db::SampleRow sample{.id = new_id(),
                                 .title = title,
                                 .sample_type = types[rng() % 3],
                                 .bpm = static_cast<double>(70 + rng() % 110),
                                 .key = std::string(keys[rng() % 14]),
                                 .duration_seconds = 2.0,
                                 .peaks = std::string(128, '\x40'),
                                 .file_path = "samples/generated/" + std::to_string(i) + ".wav",
                                 .processing_status = "ready",
                                 .created_at = now};
      const auto seq = db::insert_sample(db, sample, pack_seq, std::nullopt);
      if (!seq) return std::unexpected("cannot add a sample");
      // The same tag can be drawn twice, so a sample may have fewer than four different ones. The
      // result is dropped, so that a tag that cannot be added does not stop the load.
      for (int t = 0; t < 4; ++t) (void)db::add_sample_tag(db, *seq, tags[rng() % tags.size()].id);
    }
    return {};
  });
  if (!loaded) {
    std::fprintf(stderr, "%s\n", loaded.error().c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Smaller numbers, and text that is no number, become 300, the point where grow_catalogue starts
  // counting.
  const int generated = argc > 1 ? std::max(300, std::atoi(argv[1])) : kGeneratedSamples;
  const char* kept = std::getenv("VANTIX_SEARCH_BENCH_DATA");
  const auto folder =
      kept ? std::filesystem::path(kept)
           : std::filesystem::temp_directory_path() / ("vantix-search-bench-" + std::to_string(getpid()));
  // Written once the catalogue is made: a folder without it is not one of ours to reuse.
  const auto made = folder / ("generated-" + std::to_string(generated));
  const bool reuse = std::filesystem::exists(made);
  // An existing folder without the marker is refused before anything is written to it. So a folder
  // to be kept must not exist before its first run, and one left by a broken-off run has to be
  // removed by hand.
  if (!reuse && std::filesystem::exists(folder)) {
    std::fprintf(stderr, "%s holds no generated catalogue of %d samples: name another folder\n", folder.c_str(),
                 generated);
    return 1;
  }
  Options options;
  // Port 0 lets the system choose a free port; the client asks the app for the real number.
  options.port = 0;
  options.data_dir = folder.string();
  auto app = App::create(options);
  if (!app) {
    std::fprintf(stderr, "%s\n", app.error().c_str());
    return 1;
  }
  // listen() blocks, so it gets its own thread. The loop below then polls until a request is
  // answered, whatever the status.
  std::thread server([&] { (*app)->listen(); });
  httplib::Client client("127.0.0.1", (*app)->port());
  // Under an instruction counter a first ask on a large catalogue takes seconds.
  client.set_read_timeout(std::chrono::seconds(120));
  while (!client.Get("/api/v1/tags?limit=1")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Made once and used for both reports: growing the catalogue adds samples but leaves the tags
  // and their ids alone.
  const auto queries = typical_queries((*app)->database());

  std::printf("Search latency, %d rounds of 20 queries over loopback HTTP (page of 20 with suggested tags)\n", kRounds);
  if (!reuse) {
    // Has to run before the catalogue grows. A reused folder already holds the generated samples,
    // so this part is left out there.
    report("demo catalogue (300)", client, queries);
    const auto started = std::chrono::steady_clock::now();
    grow_catalogue((*app)->database(), generated);
    std::printf("(generated %d samples in %.1f s)\n", generated,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    // The braces make a temporary that creates an empty file and closes it at once; with
    // parentheses the line would declare a variable named made. It comes last, so a broken-off
    // load leaves no marker.
    std::ofstream{made};
  }
  const auto name = "generated catalogue (" + std::to_string(generated) + ")";
  report(name.c_str(), client, queries);

  (*app)->stop();
  // Waits for listen() to return, which is why stop() is called first.
  server.join();
  if (!kept) std::filesystem::remove_all(folder);
  return 0;
}
