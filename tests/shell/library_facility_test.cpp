/*
 * Calls the library operations by name with JSON arguments over a temporary download folder. A
 * scan fills an index kept in a database file, search reads that index, and the stale check tells
 * whether the folder changed since the last scan. Folder arguments must pass the scope, which
 * holds the downloads and a second, empty folder but not "outside".
 */
#include "shell/facilities/library_facility.h"

#include <gtest/gtest.h>

#include <map>

#include "../core/test_files.h"
#include "temp_folder.h"

namespace vantix::shell::facilities {
namespace {

namespace fs = std::filesystem;

// Builds a small valid WAV: 1600 bytes of sound data, zero except for one byte. The search test
// expects 0.1 seconds of it, which means 16000 bytes a second.
std::string silent_wav() {
  std::string pcm(1600, '\0');
  pcm[100] = '\x40';
  return vantix::testing::riff_wave(vantix::testing::fmt_chunk() + vantix::testing::riff_chunk("data", pcm));
}

class LibraryFacilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    downloads = temp.path() / "Downloads";
    fs::create_directories(downloads / "Pack One");
    fs::create_directories(temp.path() / "Other");
    fs::create_directories(temp.path() / "outside");
    vantix::testing::write_bytes(downloads / "Pack One" / "kick 1.wav", silent_wav());
    vantix::testing::write_bytes(downloads / "Pack One" / "snare.wav", silent_wav());
    // Has a WAV name but only the first four bytes of a header, so a scan has to skip it.
    vantix::testing::write_bytes(downloads / "Pack One" / "broken.wav", "RIFF");
    // A perfectly good WAV, so only its place can be the reason to refuse its folder.
    vantix::testing::write_bytes(temp.path() / "outside" / "secret.wav", silent_wav());
    scope.allow_folder(downloads);
    scope.allow_folder(temp.path() / "Other");
  }
  Result call(std::string_view operation, Json args) {
    // All calls of a test use the same database file, which is how a search finds what an earlier
    // scan stored. Its "data" folder is not made by the setup.
    return call_library(operation, args, scope, temp.path() / "data" / "library.sqlite");
  }

  shell::testing::TempFolder temp;
  fs::path downloads;
  FsScope scope;
};

TEST_F(LibraryFacilityTest, ScansAndSearchesTheDownloadFolder) {
  auto report = call("scan", {{"folder", downloads.string()}});
  // The text after << is evaluated only when the assertion fails, so error() is not asked of a
  // successful reply.
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->at("added"), 2);
  ASSERT_EQ(report->at("skipped").size(), 1u);
  EXPECT_EQ(report->at("skipped")[0].at("path"), (downloads / "Pack One" / "broken.wav").string());

  // Progress counts the broken file as done: 2 added and 1 skipped make 3.
  EXPECT_EQ(call("scan_progress", Json::object()), (Json{{"done", 3}, {"total", 3}, {"running", false}}));

  auto page = call("search", {{"folder", downloads.string()}, {"text", "kick"}});
  ASSERT_TRUE(page) << page.error();
  EXPECT_EQ(page->at("total"), 1);
  const Json& kick = page->at("items")[0];
  EXPECT_EQ(kick.at("path"), (downloads / "Pack One" / "kick 1.wav").string());
  EXPECT_EQ(kick.at("fileName"), "kick 1.wav");
  EXPECT_EQ(kick.at("title"), "kick 1");
  EXPECT_EQ(kick.at("pack"), "Pack One");
  // An unknown tempo is given as null, not left out, and the "1" in the name is not taken for one.
  EXPECT_EQ(kick.at("bpm"), nullptr);
  EXPECT_EQ(kick.at("format"), "wav");
  EXPECT_DOUBLE_EQ(kick.at("duration").get<double>(), 0.1);
  ASSERT_EQ(kick.at("peaks").size(), 128u);
  // The one non-zero byte is at offset 100, well past the first of 128 equal parts of 12.5 bytes
  // each, so the first peak is 0.
  EXPECT_DOUBLE_EQ(kick.at("peaks")[0].get<double>(), 0.0);

  EXPECT_EQ(kick.at("cover"), "");

  // Another folder of the scope holds none of them.
  auto other = call("search", {{"folder", (temp.path() / "Other").string()}});
  // This folder was never scanned, yet searching it succeeds with an empty page.
  ASSERT_TRUE(other) << other.error();
  EXPECT_EQ(other->at("total"), 0);
}

TEST_F(LibraryFacilityTest, ScansOnlyWhenTheFolderChangedAndShowsPackCovers) {
  auto stale = [&] {
    auto reply = call("stale", {{"folder", downloads.string()}});
    // EXPECT is used because ASSERT needs a function returning void; on an error the lambda
    // reports the failure and returns false.
    EXPECT_TRUE(reply) << reply.error();
    return reply ? reply->at("stale").get<bool>() : false;
  };
  EXPECT_TRUE(stale()) << "never scanned";
  ASSERT_TRUE(call("scan", {{"folder", downloads.string()}}));
  EXPECT_FALSE(stale()) << "just scanned";

  // A cover shows on the next search; it is no audio file, so the index stays as it was.
  vantix::testing::write_bytes(downloads / "Pack One" / "Cover.JPG", "jpeg");
  // This new audio file is what makes the index stale, and it needs the second scan to be found.
  vantix::testing::write_bytes(downloads / "loose.wav", silent_wav());
  // Lies beside loose.wav to show that a cover in the download folder itself is not used.
  vantix::testing::write_bytes(downloads / "cover.png", "png");
  EXPECT_TRUE(stale()) << "files added";
  ASSERT_TRUE(call("scan", {{"folder", downloads.string()}}));
  auto page = call("search", {{"folder", downloads.string()}});
  ASSERT_TRUE(page) << page.error();
  // Keyed by file name, which is unique here, so the order of the results does not matter.
  std::map<std::string, std::string> covers;
  for (const auto& item : page->at("items")) covers[item.at("fileName")] = item.at("cover");
  const std::map<std::string, std::string> expected{
      {"kick 1.wav", (downloads / "Pack One" / "Cover.JPG").string()},
      {"snare.wav", (downloads / "Pack One" / "Cover.JPG").string()},
      {"loose.wav", ""},  // the download folder itself is no pack
  };
  EXPECT_EQ(covers, expected);
}

TEST_F(LibraryFacilityTest, RefusesFoldersOutsideTheScopeAndBadArguments) {
  std::string outside = (temp.path() / "outside").string();
  // The path keeps its ".." as text, and the refusal repeats it in that form.
  std::string climbing = (downloads / ".." / "outside").string();
  std::string in = downloads.string();
  struct Case {
    const char* operation;
    Json args;
    std::string error;
  };
  // The argument cases use the granted folder, so the scope check passes and the named argument is
  // at fault. A limit of 500 is refused rather than cut to 200, and the offset's upper bound is
  // the largest signed 32-bit number.
  std::vector<Case> cases{
      {"scan", {{"folder", outside}}, "library|scan: path outside the file-system scope: " + outside},
      {"scan", {{"folder", climbing}}, "library|scan: path outside the file-system scope: " + climbing},
      {"scan", Json::object(), "library|scan: missing argument \"folder\""},
      {"search", {{"folder", outside}}, "library|search: path outside the file-system scope: " + outside},
      {"stale", {{"folder", outside}}, "library|stale: path outside the file-system scope: " + outside},
      {"search", {{"folder", in}, {"bpmMin", "fast"}}, "library|search: argument \"bpmMin\" must be a number"},
      {"search", {{"folder", in}, {"text", 5}}, "library|search: argument \"text\" must be a string"},
      {"search", {{"folder", in}, {"key", "H minor"}}, "library|search: argument \"key\" must be a musical key"},
      {"search",
       {{"folder", in}, {"limit", 500}},
       "library|search: argument \"limit\" must be a whole number from 0 to 200"},
      {"search",
       {{"folder", in}, {"offset", -1}},
       "library|search: argument \"offset\" must be a whole number from 0 to 2147483647"},
      {"index", Json::object(), "library|index: unknown operation"},
  };
  for (const auto& c : cases) {
    auto reply = call(c.operation, c.args);
    ASSERT_FALSE(reply) << c.args.dump();
    EXPECT_EQ(reply.error(), c.error);
  }
}

}  // namespace
}  // namespace vantix::shell::facilities
