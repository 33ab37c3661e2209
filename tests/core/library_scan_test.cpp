/*
 * Builds small audio files in a temporary folder, scans them into a fresh SQLite index and checks
 * what the index then answers. The LibraryScanTest fixture gives each of its tests its own folder
 * and index; scan() brings the index into step with the files, and all() or a search reads it
 * back. A change on disk therefore shows only after another scan. The PackCover and CatalogueKey
 * tests need no index and call their functions directly.
 */
#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <functional>
#include <latch>
#include <random>
#include <thread>

#include "audio_fixtures.h"
#include "audio_metadata/write_audio_metadata.h"
#include "library/library_index.h"
#include "library/library_scan.h"
#include "library/musical_key.h"
#include "library/pack_cover.h"
#include "library/waveform.h"
#include "test_files.h"

namespace vantix::library {
namespace {

namespace fs = std::filesystem;
using testing::pcm_wav;
using testing::read_bytes;
using testing::write_bytes;

constexpr const char* kOrigin = "https://vantix.example";

// Tags as another program writes them: TagLib's generic property names.
void tag_with_properties(const fs::path& file, std::initializer_list<std::pair<const char*, const char*>> values) {
  TagLib::FileRef ref(file.c_str());
  // A fatal assertion in a helper returns from the helper only; the calling test records the
  // failure and runs on.
  ASSERT_FALSE(ref.isNull()) << file;
  // Starts from the tags already in the file, because setProperties takes the map as the complete
  // set. With only the new values, adding a tempo to snare.mp3 would drop the title and pack the
  // app wrote before.
  TagLib::PropertyMap properties = ref.file()->properties();
  for (const auto& [name, value] : values)
    properties.replace(name, TagLib::StringList(TagLib::String(value, TagLib::String::UTF8)));
  ref.file()->setProperties(properties);
  ASSERT_TRUE(ref.save()) << file;
}

class LibraryScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    root_ = fs::temp_directory_path() / ("vantix-library-test-" + std::to_string(random()));
    folder_ = root_ / "Downloads";
    fs::create_directories(folder_ / "Drums");
    fs::create_directories(folder_ / "Keys");
    // The database lies beside the scanned folder, not in it, so the index's own files never
    // change the tree under test.
    auto index = LibraryIndex::open(root_ / "data" / "library.sqlite");
    ASSERT_TRUE(index) << index.error();
    index_.emplace(std::move(*index));
  }
  // GoogleTest runs this even when an assertion in SetUp failed. The index is still open here, as
  // index_ is destroyed with the fixture afterwards.
  void TearDown() override { fs::remove_all(root_); }

  // kick.wav and snare.mp3 tagged by the app as downloads of pack "Drum Kit";
  // pad.flac tagged by another program; loose.wav with no tags at all.
  void lay_out_downloads() {
    write_bytes(folder_ / "Drums" / "kick.wav", pcm_wav());
    ASSERT_TRUE(
        audio_metadata::write_audio_metadata(folder_ / "Drums" / "kick.wav", "Big Kick", "Drum Kit", "s-1", kOrigin));
    write_bytes(folder_ / "Drums" / "snare.mp3", testing::encode_mp3());
    ASSERT_TRUE(audio_metadata::write_audio_metadata(folder_ / "Drums" / "snare.mp3", "Snare Crack", "Drum Kit", "s-2",
                                                     kOrigin));
    // Comes after the app's own tagging and adds to it, so this one file carries tags from two
    // writers.
    tag_with_properties(folder_ / "Drums" / "snare.mp3", {{"BPM", "128"}, {"INITIALKEY", "Bbm"}, {"GENRE", "Techno"}});
    testing::encode_flac(folder_ / "Keys" / "pad.flac");
    tag_with_properties(folder_ / "Keys" / "pad.flac",
                        {{"TITLE", "Warm Pad"}, {"BPM", "90"}, {"KEY", "F# minor"}, {"GENRE", "Ambient"}});
    write_bytes(folder_ / "loose.wav", pcm_wav());
  }

  // A failed scan is recorded as a test failure and yields an empty report, so callers can read
  // the counts without checking first. Tests that expect an error or need scan options call
  // scan_library directly.
  ScanReport scan() {
    auto report = scan_library(folder_, *index_);
    EXPECT_TRUE(report) << report.error();
    return report.value_or(ScanReport{});
  }

  std::vector<LibraryTrack> all() {
    // The page comes sorted by title without regard to case, and tests rely on that when they
    // index into it. The limit must stay at or above the largest file count a test compares, which
    // is 4 + 2 * kScanBatch in TwoScansAtOnceTakeTurns.
    auto page = index_->search({.limit = 1000});
    EXPECT_TRUE(page) << page.error();
    return page ? page->items : std::vector<LibraryTrack>{};
  }

  static std::vector<std::string> titles(const std::vector<LibraryTrack>& tracks) {
    std::vector<std::string> names;
    for (const auto& track : tracks) names.push_back(track.title);
    return names;
  }

  fs::path root_;
  fs::path folder_;
  // Optional because the index can only be opened in SetUp, once the temporary folder is known.
  std::optional<LibraryIndex> index_;
};

TEST_F(LibraryScanTest, IndexesEveryFormatWithItsTagsAndWaveform) {
  lay_out_downloads();
  auto report = scan();
  EXPECT_EQ(report.added, 4);
  EXPECT_TRUE(report.skipped.empty());

  struct Expected {
    std::string title, pack, sample_id, key, genre, format;
    std::optional<double> bpm;
    double seconds;
  };
  // Keyed by title, so titles must stay unique. The rows also show the fallbacks: loose.wav has no
  // tags and takes its title from the file name, pad.flac has no pack tag and takes "Keys" from
  // its folder, and a file directly in the scanned folder gets an empty pack. Keys come back in
  // catalogue spelling, so "Bbm" is expected as "A#m" and "F# minor" as "F#m".
  std::map<std::string, Expected> expected{
      {"Big Kick", {"Big Kick", "Drum Kit", "s-1", "", "", "wav", std::nullopt, 0.1}},
      {"loose", {"loose", "", "", "", "", "wav", std::nullopt, 0.1}},
      {"Snare Crack", {"Snare Crack", "Drum Kit", "s-2", "A#m", "Techno", "mp3", 128, 0.2}},
      {"Warm Pad", {"Warm Pad", "Keys", "", "F#m", "Ambient", "flac", 90, 0.2}},
  };
  auto tracks = all();
  ASSERT_EQ(tracks.size(), expected.size());
  for (const auto& track : tracks) {
    SCOPED_TRACE(track.path);
    const auto& want = expected.at(track.title);
    EXPECT_EQ(track.pack, want.pack);
    EXPECT_EQ(track.sample_id, want.sample_id);
    if (!want.sample_id.empty()) {
      EXPECT_EQ(track.sample_url, std::string(kOrigin) + "/sample/" + want.sample_id);
    }
    EXPECT_EQ(track.key, want.key);
    EXPECT_EQ(track.genre, want.genre);
    EXPECT_EQ(track.format, want.format);
    EXPECT_EQ(track.bpm, want.bpm);
    // The tolerance leaves room for the delay and padding an MP3 encoder adds to the 0.2 seconds.
    EXPECT_NEAR(track.duration_seconds, want.seconds, 0.06);
    ASSERT_EQ(track.peaks.size(), kPeakCount);
    // A steady sine at 8000 of 32767, the loudest window near 0.24; only an
    // MP3 encoder's delay and padding are silent.
    auto loud = std::ranges::count_if(track.peaks, [](char p) { return p != 0; });
    EXPECT_GT(loud, static_cast<long>(kPeakCount / 2));
    // Peaks are bytes from 0 to 255 stored in char, which may be signed. Without the casts a value
    // above 127 would compare as negative and lose to a quieter one. For this sine, 8000 / 32767 *
    // 255 is about 62.
    auto loudest = static_cast<unsigned char>(
        *std::ranges::max_element(track.peaks, {}, [](char p) { return static_cast<unsigned char>(p); }));
    EXPECT_NEAR(loudest, 62, 4);
  }
}

TEST_F(LibraryScanTest, NeverChangesAFile) {
  lay_out_downloads();
  std::map<fs::path, std::pair<std::string, fs::file_time_type>> before;
  for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
    // Keeps the modification time beside the bytes, since a file rewritten with the same content
    // would pass a comparison of bytes alone.
    if (entry.is_regular_file()) before[entry.path()] = {read_bytes(entry.path()), entry.last_write_time()};
  }
  scan();
  for (const auto& [path, state] : before) {
    EXPECT_EQ(read_bytes(path), state.first) << path;
    EXPECT_EQ(fs::last_write_time(path), state.second) << path;
  }
}

TEST_F(LibraryScanTest, RescanNoticesAddedRemovedRenamedAndChangedFiles) {
  lay_out_downloads();
  scan();
  // Index 3 is "Warm Pad", the last of the four titles in order. Its peaks are kept to compare
  // after the file has moved.
  auto peaks_of_pad = all()[3].peaks;

  write_bytes(folder_ / "Drums" / "hat.wav", pcm_wav());
  fs::remove(folder_ / "loose.wav");
  fs::create_directories(folder_ / "Pads");
  // Both the folder and the file name change while the content stays. The scan must count this as
  // one rename, not as one removal and one addition.
  fs::rename(folder_ / "Keys" / "pad.flac", folder_ / "Pads" / "pad renamed.flac");
  tag_with_properties(folder_ / "Drums" / "snare.mp3", {{"BPM", "130"}});

  // The five counts cover one file each: hat.wav added, loose.wav removed, pad.flac renamed,
  // snare.mp3 updated by its new tempo, and kick.wav unchanged.
  auto report = scan();
  EXPECT_EQ(report.added, 1);
  EXPECT_EQ(report.removed, 1);
  EXPECT_EQ(report.renamed, 1);
  EXPECT_EQ(report.updated, 1);
  EXPECT_EQ(report.unchanged, 1);

  auto tracks = all();
  // "hat" has no title tag and sorts between "Big Kick" and "Snare Crack" because case is ignored;
  // by byte order it would come last.
  EXPECT_EQ(titles(tracks), (std::vector<std::string>{"Big Kick", "hat", "Snare Crack", "Warm Pad"}));
  EXPECT_EQ(tracks[2].bpm, 130);
  EXPECT_EQ(tracks[3].path, (folder_ / "Pads" / "pad renamed.flac").string());
  EXPECT_EQ(tracks[3].peaks, peaks_of_pad);

  auto again = scan();
  EXPECT_EQ(again.unchanged, 4);
  EXPECT_EQ(again.added + again.updated + again.removed + again.renamed, 0);
}

TEST_F(LibraryScanTest, SkipsADamagedFileWithItsReasonAndGoesOn) {
  lay_out_downloads();
  write_bytes(folder_ / "Drums" / "broken.wav", "RIFF\x04\x00\x00\x00WAVEjunk");
  write_bytes(folder_ / "Drums" / "noise.flac", std::string(4096, '\x5a'));
  auto report = scan();
  EXPECT_EQ(report.added, 4);
  ASSERT_EQ(report.skipped.size(), 2u);
  for (const auto& skipped : report.skipped) {
    // Either reason will do, since a damaged file may fail at its tags or at decoding. The four
    // good files are still indexed, so one bad file does not end the scan.
    EXPECT_TRUE(skipped.reason == "tags unreadable" || skipped.reason.starts_with("decode failed: "))
        << skipped.path << ": " << skipped.reason;
  }
  EXPECT_EQ(all().size(), 4u);
}

TEST_F(LibraryScanTest, LeavesOutLinksAndFilesBelowPackFolders) {
  lay_out_downloads();
  fs::create_directories(root_ / "elsewhere");
  // A valid WAV, like deep.wav below, so neither could be left out as damaged. The count stays at
  // 4 only if the file link, the folder link and the deeper folder are all passed over.
  write_bytes(root_ / "elsewhere" / "secret.wav", pcm_wav());
  fs::create_symlink(root_ / "elsewhere" / "secret.wav", folder_ / "Drums" / "link.wav");
  fs::create_directory_symlink(root_ / "elsewhere", folder_ / "Linked");
  fs::create_directories(folder_ / "Drums" / "deeper");
  write_bytes(folder_ / "Drums" / "deeper" / "deep.wav", pcm_wav());
  EXPECT_EQ(scan().added, 4);
}

TEST_F(LibraryScanTest, ReportsProgressAndStopsWhenAsked) {
  lay_out_downloads();
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
  std::stop_source stop;
  auto report = scan_library(folder_, *index_,
                             {.progress =
                                  [&](std::int64_t done, std::int64_t total) {
                                    calls.emplace_back(done, total);
                                    // Asks for the stop from inside the callback after the second
                                    // file. No call for a third may follow, so the calls end at
                                    // {2, 4}.
                                    if (done == 2) stop.request_stop();
                                  },
                              .stop = stop.get_token()});
  // A stopped scan is a success with its stopped flag set, not an error, and the two files it
  // finished stay in the index.
  ASSERT_TRUE(report) << report.error();
  EXPECT_TRUE(report->stopped);
  EXPECT_EQ(calls, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 4}, {2, 4}}));
  auto progress = index_->progress();
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->done, 2);
  EXPECT_EQ(progress->total, 4);
  EXPECT_FALSE(progress->running);
  EXPECT_EQ(all().size(), 2u);

  calls.clear();
  ASSERT_TRUE(
      scan_library(folder_, *index_, {.progress = [&](auto done, auto total) { calls.emplace_back(done, total); }}));
  // The total counts only files that still need reading: 4 on disk less the 2 already indexed
  // gives {2, 2}, not {4, 4}.
  EXPECT_EQ(calls.back(), (std::pair<std::int64_t, std::int64_t>{2, 2}));
}

TEST_F(LibraryScanTest, TwoScansAtOnceTakeTurns) {
  lay_out_downloads();
  // More files than one commit holds, so a second scan could slip in between two.
  const std::int64_t hits = 2 * kScanBatch;
  for (int i = 0; i < hits; ++i) write_bytes(folder_ / "Drums" / ("hit " + std::to_string(i) + ".wav"), pcm_wav());
  const std::int64_t files = 4 + hits;
  // Each scan through its own connection, as two bridge calls do.
  std::latch start(2);
  std::expected<ScanReport, std::string> reports[2];
  std::vector<std::thread> scans;
  for (auto& report : reports) {
    // The captured report refers to this thread's own array element, so the two threads never
    // write the same one. The elements are read only after both joins.
    scans.emplace_back([&] {
      auto index = LibraryIndex::open(index_->file());
      if (!index) {
        report = std::unexpected(index.error());
        return;
      }
      // Both threads open their connection first and are then released together, which makes the
      // scans overlap as far as possible.
      start.arrive_and_wait();
      report = scan_library(folder_, *index);
    });
  }
  for (auto& scan : scans) scan.join();
  for (const auto& report : reports) ASSERT_TRUE(report) << report.error();
  // One read every file; the other, after it, found nothing left to do.
  EXPECT_EQ(reports[0]->added + reports[1]->added, files);
  EXPECT_EQ(reports[0]->unchanged + reports[1]->unchanged, files);
  EXPECT_EQ(all().size(), static_cast<std::size_t>(files));
}

TEST_F(LibraryScanTest, StaleOnlyWhenTheFolderOrAPackFolderChanged) {
  // Made before the first scan, because creating it later would change Drums itself. Writing
  // deep.wav afterwards changes only the deeper folder, which is why the first case expects no
  // staleness.
  fs::create_directories(folder_ / "Drums" / "deeper");
  lay_out_downloads();
  auto stale = [&](const fs::path& folder) {
    auto answer = library_stale(folder, *index_);
    EXPECT_TRUE(answer) << answer.error();
    return answer.value_or(false);
  };
  EXPECT_TRUE(stale(folder_)) << "never scanned";
  scan();
  EXPECT_FALSE(stale(folder_)) << "just scanned";
  // The index answers for the folder it last scanned, so asking about another one, even its
  // parent, counts as stale.
  EXPECT_TRUE(stale(root_)) << "another folder";

  // Each change touches a folder the ones before did not, so no two fall in one clock tick.
  struct Case {
    const char* what;
    std::function<void()> change;
    bool stale;
  };
  // The cases run in order on one folder tree and their changes add up. The last one creates Pads,
  // which the stopped scan at the end needs.
  const Case cases[] = {
      {"a file below a pack folder, never indexed",
       [&] { write_bytes(folder_ / "Drums" / "deeper" / "deep.wav", pcm_wav()); }, false},
      {"a file added to a pack folder", [&] { write_bytes(folder_ / "Drums" / "hat.wav", pcm_wav()); }, true},
      {"a file renamed in a pack folder",
       [&] { fs::rename(folder_ / "Keys" / "pad.flac", folder_ / "Keys" / "pad 2.flac"); }, true},
      {"a file removed from the folder", [&] { fs::remove(folder_ / "loose.wav"); }, true},
      {"a new pack folder", [&] { fs::create_directories(folder_ / "Pads"); }, true},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(stale(folder_), c.stale) << c.what;
    // Rescans even after the case that was not stale, so each case starts from an index in step
    // with the folder.
    scan();
    EXPECT_FALSE(stale(folder_)) << "rescanned after " << c.what;
  }

  // A scan that stops before the end leaves the folder stale.
  write_bytes(folder_ / "Pads" / "pad.wav", pcm_wav());
  std::stop_source stop;
  // Requested before the scan begins, so it stops early. The call still succeeds, but the folder
  // must not be taken as scanned, or pad.wav would stay unnoticed.
  stop.request_stop();
  ASSERT_TRUE(scan_library(folder_, *index_, {.stop = stop.get_token()}));
  EXPECT_TRUE(stale(folder_)) << "stopped scan";
}

TEST(PackCover, PrefersCoverThenFolderThenFrontInAnyCase) {
  struct Case {
    std::vector<std::string> files;
    std::string cover;  // empty: none
  };
  // The base name decides before the extension: cover.webp wins over folder.png and front.jpg.
  // Between equal names, cover.jpg wins over cover.png. The last row has only near misses, an
  // unknown base name, a .gif and a double extension, and must give no cover.
  const Case cases[] = {
      {{"kick.wav", "Cover.JPG"}, "Cover.JPG"},
      {{"front.jpg", "folder.png", "cover.webp"}, "cover.webp"},
      {{"cover.png", "cover.jpg"}, "cover.jpg"},
      {{"front.png", "FOLDER.jpeg"}, "FOLDER.jpeg"},
      {{"artwork.jpg", "cover.gif", "cover.jpg.txt", "readme.txt"}, ""},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so files from an earlier row cannot win in a later one.
    auto folder = fs::temp_directory_path() / ("vantix-cover-test-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    for (const auto& file : c.files) write_bytes(folder / file, "x");
    EXPECT_EQ(pack_cover(folder), c.cover.empty() ? fs::path() : folder / c.cover) << c.files.front();
    fs::remove_all(folder);
  }
}

TEST(PackCover, IsARegularFileInsideTheFolder) {
  auto root = fs::temp_directory_path() / ("vantix-cover-test-" + std::to_string(std::random_device()()));
  // This creates a directory named cover.jpg: the preferred name, but not a regular file. With
  // folder.jpg being a link out of the pack, nothing acceptable is left and the result is an empty
  // path.
  fs::create_directories(root / "Pack" / "cover.jpg");
  write_bytes(root / "elsewhere.jpg", "x");
  fs::create_symlink(root / "elsewhere.jpg", root / "Pack" / "folder.jpg");
  EXPECT_EQ(pack_cover(root / "Pack"), fs::path());
  // A folder that does not exist gives the same empty path as one without a cover.
  EXPECT_EQ(pack_cover(root / "gone"), fs::path());
  fs::remove_all(root);
}

TEST(PackCover, MediaTypeOfACoverName) {
  const std::pair<const char*, const char*> cases[] = {
      {"cover.jpg", "image/jpeg"}, {"Folder.JPEG", "image/jpeg"},
      {"front.png", "image/png"},  {"cover.webp", "image/webp"},
      {"photo.png", ""},           {"cover.svg", ""},
  };
  // The base name counts as well as the extension: photo.png is refused with an empty type
  // although front.png is image/png.
  for (const auto& [name, type] : cases) EXPECT_EQ(cover_media_type(name), type) << name;
}

TEST_F(LibraryScanTest, MissingFolderIsAnError) {
  auto report = scan_library(folder_ / "gone", *index_);
  ASSERT_FALSE(report);
  // The message carries the full path and is compared exactly, so rewording it means changing this
  // test.
  EXPECT_EQ(report.error(), "library folder not found: " + (folder_ / "gone").string());
}

TEST_F(LibraryScanTest, SearchFiltersByTextTempoKeyAndPack) {
  lay_out_downloads();
  scan();
  struct Case {
    const char* name;
    SearchQuery query;
    std::vector<std::string> titles;
    // Matches before paging. A page of one at offset 1 returns just "loose" but still totals 4,
    // and an offset past the end returns no items with the same total.
    std::int64_t total;
  };
  // Words are matched as prefixes across the fields together: "snare drum" finds "snare" in the
  // title and "drum" in the pack "Drum Kit". Quotes and operators have no special meaning, and
  // text without any word filters nothing. Tempo bounds are inclusive, so 90 matches both "from
  // 90" and "up to 90", while tracks without a tempo drop out of any tempo filter.
  std::vector<Case> cases{
      {"word prefix", {.text = "kic"}, {"Big Kick"}, 1},
      {"every word must match", {.text = "snare drum"}, {"Snare Crack"}, 1},
      {"pack title is searched", {.text = "drum"}, {"Big Kick", "Snare Crack"}, 2},
      {"file name is searched", {.text = "loose.wav"}, {"loose"}, 1},
      {"genre is searched", {.text = "ambient"}, {"Warm Pad"}, 1},
      {"case and accents ignored", {.text = "WÀRM"}, {"Warm Pad"}, 1},
      {"query syntax is plain text", {.text = "kick\" OR * NEAR(\"pad"}, {}, 0},
      {"only punctuation matches all", {.text = "\"*:-"}, {"Big Kick", "loose", "Snare Crack", "Warm Pad"}, 4},
      {"tempo range", {.bpm_min = 100, .bpm_max = 140}, {"Snare Crack"}, 1},
      {"tempo from", {.bpm_min = 90}, {"Snare Crack", "Warm Pad"}, 2},
      {"tempo up to", {.bpm_max = 90}, {"Warm Pad"}, 1},
      {"key", {.key = "F#m"}, {"Warm Pad"}, 1},
      {"pack", {.pack = "Drum Kit"}, {"Big Kick", "Snare Crack"}, 2},
      {"text and key together", {.text = "drum", .key = "A#m"}, {"Snare Crack"}, 1},
      {"page of one", {.limit = 1, .offset = 1}, {"loose"}, 4},
      {"past the end", {.limit = 10, .offset = 10}, {}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = index_->search(c.query);
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(titles(page->items), c.titles);
    EXPECT_EQ(page->total, c.total);
  }
}

TEST_F(LibraryScanTest, ReadsTheTempoKeyAndGenreTheAppWrites) {
  write_bytes(folder_ / "Drums" / "a.wav", pcm_wav());
  write_bytes(folder_ / "Drums" / "b.mp3", testing::encode_mp3());
  testing::encode_flac(folder_ / "Drums" / "c.flac");
  // The writer takes the tempo as text and the index returns it as a number, so "124" must come
  // back as 124 from all three formats.
  const audio_metadata::ExtraTags extra{.bpm = "124", .key = "G#m", .genre = "House"};
  for (const char* name : {"a.wav", "b.mp3", "c.flac"}) {
    auto written = audio_metadata::write_audio_metadata(folder_ / "Drums" / name, name, "Kit", "s-9", kOrigin, extra);
    ASSERT_TRUE(written) << name << ": " << written.error();
  }
  scan();
  auto tracks = all();
  ASSERT_EQ(tracks.size(), 3u);
  for (const auto& track : tracks) {
    SCOPED_TRACE(track.path);
    EXPECT_EQ(track.bpm, 124);
    EXPECT_EQ(track.key, "G#m");
    EXPECT_EQ(track.genre, "House");
    EXPECT_EQ(track.sample_id, "s-9");
  }
}

TEST(CatalogueKey, SpellsKeysAsTheCatalogueDoes) {
  struct Case {
    const char* tagged;
    const char* key;
  };
  // Flats become sharps: "Bb" gives "A#", and "Cb" gives "B" because the step down from C lands on
  // a natural. The flat may also be the Unicode sign, as in "E♭m". Text that is not wholly a key,
  // such as "Am7" or "H", gives an empty string, not a partial match like "Am".
  for (const auto& c : std::vector<Case>{{"Am", "Am"},
                                         {"A minor", "Am"},
                                         {"amin", "Am"},
                                         {"Bb", "A#"},
                                         {"Bbm", "A#m"},
                                         {"F# Major", "F#"},
                                         {"E♭m", "D#m"},
                                         {"Cb", "B"},
                                         {"c", "C"},
                                         {"", ""},
                                         {"H", ""},
                                         {"drums, loop", ""},
                                         {"Am7", ""}}) {
    EXPECT_EQ(catalogue_key(c.tagged), c.key) << c.tagged;
  }
}

}  // namespace
}  // namespace vantix::library
