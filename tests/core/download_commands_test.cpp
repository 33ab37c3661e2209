/*
 * Tests the download, temporary cache and reveal commands by calling them directly, without the
 * bridge. Downloads run against a local HTTP server whose paths each act out one behaviour, such
 * as a redirect, a stall or a dropped connection. Most tests then look at the returned path or
 * error text, at the exact files left in the folder and, where it matters, at the number of
 * requests. The reveal tests put fake helper programs on PATH and read back how they were called.
 */
#include "download_manager/download_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <stop_token>
#include <thread>

#include "captured_log.h"
#include "download_manager/sha256.h"
#include "local_http_server.h"
#include "scoped_environment.h"
#include "test_files.h"

namespace vantix::download_manager {
namespace {

using testing::read_bytes;

// Gives each test its own folders and its own server, so request counts start at zero and the
// temporary cache is not shared.
class DownloadCommandsTest : public ::testing::Test {
 protected:
  testing::ScopedEnvironment env;
  testing::LocalHttpServer server;

  // Lists every entry, partial and hidden files included, so comparing with the full list also
  // proves that nothing else was left. The order of a directory is unspecified, hence the sort. A
  // missing folder throws, so an empty result means the folder exists and is empty.
  std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
  }
};

TEST_F(DownloadCommandsTest, SavesTheBodyUnderTheCleanedNameAndReplacesAnEarlierFile) {
  auto folder = env.root() / "library" / "Pack";
  // The name loses its outer spaces, and the colon and question mark each become an underscore.
  // Neither library nor Pack exists yet; the download creates both.
  auto saved = download_file(server.url("/kick.wav"), " kick: 808?.wav ", folder.string());
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, folder / "kick_ 808_.wav");
  EXPECT_EQ(read_bytes(*saved), testing::LocalHttpServer::kBody);

  // The second download meets other bytes under the final name and must replace them whole, with
  // no tail of the old text. It also comes through a redirect, which does not affect the file
  // name.
  testing::write_bytes(*saved, "an older, longer file standing in the way");
  auto again = download_file(server.url("/moved"), "kick: 808?.wav", folder.string());
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *saved);
  EXPECT_EQ(read_bytes(*saved), testing::LocalHttpServer::kBody);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"kick_ 808_.wav"});
}

TEST_F(DownloadCommandsTest, ChoosesDownloadsWhenNoFolderIsGivenAndTheWorkingFolderWhenItIsEmpty) {
  auto saved = download_file(server.url("/kick.wav"), "kick.wav", std::nullopt);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, env.home() / "Downloads" / "kick.wav");
  EXPECT_TRUE(std::filesystem::is_regular_file(*saved));

  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(env.root());
  // An empty folder text is not the same as none: it means the working folder, and the returned
  // path is then relative.
  auto here = download_file(server.url("/kick.wav"), "here.wav", "");
  // The working folder belongs to the whole process, so it is put back before an assertion can
  // leave the test early.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(here) << here.error();
  EXPECT_EQ(*here, "here.wav");
  EXPECT_EQ(read_bytes(env.root() / "here.wav"), testing::LocalHttpServer::kBody);
}

TEST_F(DownloadCommandsTest, FailsWithOneErrorTextAndLeavesNoFileBehind) {
  auto folder = env.root() / "out";
  // An ordinary file where a parent folder is needed makes creating the folder fail.
  testing::write_bytes(env.root() / "plain-file", "x");
  struct Case {
    std::string url;
    std::string filename;
    std::filesystem::path folder;
    std::string error_start;
  };
  // The start of each text names the step that failed: fetch, reading the body, creating the
  // folder or writing. The names ".." and " " get as far as writing and fail there.
  const Case cases[] = {
      {server.url("/forbidden"), "a.wav", folder, "HTTP 403 Forbidden"},
      {server.url("/missing"), "a.wav", folder, "HTTP 404 Not Found"},
      {server.url("/dropped"), "a.wav", folder, "read bytes failed: "},
      {"http://127.0.0.1:1/refused", "a.wav", folder, "fetch failed: "},
      {"file:///etc/hostname", "a.wav", folder, "fetch failed: Protocol \"file\" not supported"},
      {"ftp://127.0.0.1/a.wav", "a.wav", folder, "fetch failed: Protocol \"ftp\" not supported"},
      {"not a url", "a.wav", folder, "fetch failed: "},
      {server.url("/kick.wav"), "a.wav", env.root() / "plain-file" / "sub", "create_dir failed: Not a directory"},
      {server.url("/kick.wav"), "..", folder, "write failed: "},
      {server.url("/kick.wav"), " ", folder, "write failed: "},
  };
  for (const auto& c : cases) {
    auto result = download_file(c.url, c.filename, c.folder.string());
    ASSERT_FALSE(result) << c.url;
    EXPECT_TRUE(result.error().starts_with(c.error_start)) << c.url << " gave: " << result.error();
    // HTTP errors consist of the status alone, so they are compared in full. Elsewhere the rest of
    // the text may come from the system or the HTTP library, and the prefix is enough.
    if (c.error_start.starts_with("HTTP")) {
      EXPECT_EQ(result.error(), c.error_start);
    }
  }
  EXPECT_EQ(names_in(folder), std::vector<std::string>{});
}

// A server that stops sending ends the download after the stall limit, before
// or after its headers, and nothing is left in the folder.
TEST_F(DownloadCommandsTest, AStalledServerEndsTheDownloadWithItsReason) {
  auto folder = env.root() / "out";
  // Short enough for a quick test; 300 ms appears as 0.3 s in the messages.
  const FetchLimits limits{.connect_timeout = std::chrono::seconds(5), .stall_timeout = std::chrono::milliseconds(300)};
  struct Case {
    const char* path;
    std::string error;
  };
  // The first path sends no answer at all, the second stops within the body, so the same limit is
  // reported under two different steps.
  const Case cases[] = {
      {"/stall", "fetch failed: no answer from the server for 0.3 s"},
      {"/stall-body", "read bytes failed: no data from the server for 0.3 s"},
  };
  for (const auto& c : cases) {
    auto result = download_file(server.url(c.path), "a.wav", folder.string(), {}, {}, limits);
    ASSERT_FALSE(result) << c.path;
    EXPECT_EQ(result.error(), c.error);
    auto temp = download_to_temp(server.url(c.path), "a.wav", "s-1", {}, limits);
    ASSERT_FALSE(temp) << c.path;
    EXPECT_EQ(temp.error(), c.error);
  }
  EXPECT_EQ(names_in(folder), std::vector<std::string>{});
  EXPECT_EQ(names_in(temp_samples_dir()), std::vector<std::string>{});
}

// A stop request (the app quitting) ends a download stalled mid-body at once,
// not at the stall limit, and removes what was written of it.
TEST_F(DownloadCommandsTest, AStopEndsAStalledDownloadAndRemovesItsFile) {
  auto folder = env.root() / "out";
  std::stop_source stop;
  // Runs on its own thread, because the call blocks until the stop is requested from this one.
  auto pending = std::async(std::launch::async, [&] {
    return download_file(server.url("/stall-body"), "a.wav", folder.string(), {}, stop.get_token());
  });
  // Without the wait the stop could arrive before the request, and no stalled transfer would be
  // tested.
  server.wait_for_request();
  stop.request_stop();
  auto result = pending.get();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "download cancelled");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{});
}

std::string sha256_of(std::string_view bytes) {
  Sha256 hash;
  hash.update(bytes);
  return hash.hex_digest();
}

// The size and digest that the service would announce for the server's big body. With them a
// download can be recognised, resumed and verified.
ExpectedFile big_file() {
  const std::string body = testing::LocalHttpServer::big_body();
  return {body.size(), sha256_of(body)};
}

// The app killed in the middle of a download leaves its partial file; the
// next download of the same file asks only for the rest and ends verified.
TEST_F(DownloadCommandsTest, ADownloadKilledMidwayResumesWithARangeAndEndsVerified) {
  // Runs the first download in a child process that kills itself, then repeats the call here.
  // SIGKILL cannot be caught, so no cleanup code runs and the partial file stays as a real crash
  // would leave it.
  auto folder = env.root() / "out";
  std::filesystem::create_directories(folder);
  const auto target = folder / "big.wav";
  ::testing::FLAGS_gtest_death_test_style = "fast";  // the child must write into this test's folder
  // The child downloads on a detached thread while its main thread watches the partial file grow.
  // It raises the signal once the server has sent all it will send before hanging.
  EXPECT_EXIT(
      {
        std::thread([&] {
          (void)download_file(server.url("/big-hangs"), "big.wav", folder.string(), big_file());
        }).detach();
        auto held = [&] {
          // The partial file does not exist at first; the error code turns that into a size of 0
          // instead of an exception.
          std::error_code missing;
          auto size = std::filesystem::file_size(partial_path(target), missing);
          return missing ? 0 : size;
        };
        while (held() < testing::LocalHttpServer::kBigHangsAfter) std::this_thread::yield();
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  ASSERT_EQ(std::filesystem::file_size(partial_path(target)), testing::LocalHttpServer::kBigHangsAfter);
  // The final name must not appear while the file is incomplete.
  EXPECT_FALSE(std::filesystem::exists(target));

  auto resumed = download_file(server.url("/big-hangs"), "big.wav", folder.string(), big_file());
  ASSERT_TRUE(resumed) << resumed.error();
  // The range starts at the first byte not yet held and is open-ended: with 1000 bytes on disk it
  // would be "bytes=1000-".
  EXPECT_EQ(server.last_range(), "bytes=" + std::to_string(testing::LocalHttpServer::kBigHangsAfter) + "-");
  // The kept part and the newly fetched rest must join without a gap or an overlap.
  EXPECT_EQ(read_bytes(target), testing::LocalHttpServer::big_body());
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"big.wav"});
}

// A file that is not what the service announced never takes the final name,
// and no partial file is kept to be continued.
TEST_F(DownloadCommandsTest, AFileThatDiffersFromWhatWasAnnouncedFailsVerification) {
  auto folder = env.root() / "out";
  const std::string body = testing::LocalHttpServer::big_body();
  std::string corrupted = body;
  // Flips one bit, so the length stays the same and only the digest differs. The server still
  // sends the true body; it is the expectation that is wrong.
  corrupted[1000] ^= 1;
  struct Case {
    const char* name;
    ExpectedFile expected;
    std::string error;
  };
  // The second row gives no digest, so the size alone must be enough to refuse the file: 262144
  // bytes against 262145.
  const Case cases[] = {
      {"one byte differs",
       {body.size(), sha256_of(corrupted)},
       "verification failed: SHA-256 is " + sha256_of(body) + ", expected " + sha256_of(corrupted)},
      {"size differs", {body.size() + 1, std::nullopt}, "verification failed: got 262144 bytes, expected 262145"},
  };
  for (const auto& c : cases) {
    auto result = download_file(server.url("/big"), "big.wav", folder.string(), c.expected);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), c.error);
    // Checked for each row, as a kept partial file would also change how the next row's download
    // starts.
    EXPECT_EQ(names_in(folder), std::vector<std::string>{}) << c.name;
  }
}

// The same file already in the folder is the download; a file of that name
// and size with other bytes is replaced.
TEST_F(DownloadCommandsTest, TheSameFileAlreadyThereIsKeptWithoutARequest) {
  auto folder = env.root() / "out";
  std::filesystem::create_directories(folder);
  const std::string body = testing::LocalHttpServer::big_body();
  testing::write_bytes(folder / "big.wav", body);
  // Size and digest both match the file in place, so the call succeeds and the server is never
  // asked.
  auto kept = download_file(server.url("/big"), "big.wav", folder.string(), big_file());
  ASSERT_TRUE(kept) << kept.error();
  EXPECT_EQ(server.requests(), 0);

  std::string other = body;
  // Keeps the size and changes one byte, so a comparison by size alone would wrongly keep this
  // file.
  other[0] ^= 1;
  testing::write_bytes(folder / "big.wav", other);
  auto replaced = download_file(server.url("/big"), "big.wav", folder.string(), big_file());
  ASSERT_TRUE(replaced) << replaced.error();
  // The count covers the whole test: none for the first call, one for this one.
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(read_bytes(folder / "big.wav"), body);
}

TEST_F(DownloadCommandsTest, WriteFailureKeepsTheEarlierFileWhole) {
  auto folder = env.root() / "out";
  std::filesystem::create_directories(folder);
  testing::write_bytes(folder / "a.wav", "old");
  {
    // Caps files at 4 bytes, so writing the body fails partway as it would on a full disk. The
    // block lifts the cap again before the folder is examined.
    testing::ScopedFileSizeLimit limit(4);
    auto result = download_file(server.url("/kick.wav"), "a.wav", folder.string());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "write failed: File too large");
  }
  // The old content survives because the body is written to another file first and takes this name
  // only when complete. The list below shows that the other file is gone too.
  EXPECT_EQ(read_bytes(folder / "a.wav"), "old");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"a.wav"});
}

TEST_F(DownloadCommandsTest, TempDownloadIsReusedWithoutAnyRequest) {
  // Installed before the first download, so that its message is caught.
  testing::CapturedLog log;
  auto first = download_to_temp(server.url("/kick.wav"), "kick?.wav", "42");
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(*first, env.tmp() / "vantix_samples" / "kick_.wav");
  EXPECT_EQ(read_bytes(*first), testing::LocalHttpServer::kBody);
  // The whole log is compared, so one extra or missing message fails the test.
  EXPECT_EQ(log.text(), "info [download_manager] cached 42 → \"" + first->string() + "\"\n");
  EXPECT_EQ(server.requests(), 1);

  // The address would answer 404 and the sample id is new, yet the call succeeds: the cache goes
  // by the cleaned file name alone. The unchanged request count confirms it.
  auto second = download_to_temp(server.url("/missing"), "kick?.wav", "43");
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(server.requests(), 1);

  auto failed = download_to_temp(server.url("/forbidden"), "other.wav", "44");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "HTTP 403 Forbidden");
  // A failed download must leave nothing under the name, or the next call would take it for a
  // cached file.
  EXPECT_FALSE(std::filesystem::exists(env.tmp() / "vantix_samples" / "other.wav"));
}

TEST_F(DownloadCommandsTest, ClearTempCacheRemovesTheFolderAndToleratesItsAbsence) {
  // Nothing has been downloaded yet, so the folder does not exist, and clearing it still counts as
  // success.
  EXPECT_TRUE(clear_temp_cache());
  ASSERT_TRUE(download_to_temp(server.url("/kick.wav"), "kick.wav", "1"));
  ASSERT_TRUE(std::filesystem::exists(env.tmp() / "vantix_samples"));
  EXPECT_TRUE(clear_temp_cache());
  EXPECT_FALSE(std::filesystem::exists(env.tmp() / "vantix_samples"));
}

// Fake helper programs on PATH record how the file manager was asked.
class RevealInFolderTest : public ::testing::Test {
 protected:
  // Must stay the first member, since the two paths below are built from it.
  testing::ScopedEnvironment env;
  std::filesystem::path bin = env.root() / "bin";
  std::filesystem::path record = env.root() / "record.txt";

  void SetUp() override {
    std::filesystem::create_directories(bin);
    // The fakes come first and so hide real programs of the same name; the system folders remain
    // for whatever else has to be found.
    env.set("PATH", bin.string() + ":/usr/bin:/bin");
  }

  // Writes a shell script that appends its own path and each argument to the record, one per line,
  // and exits with the given status. Appending keeps the calls of several helpers in the order
  // they ran.
  void fake_program(const std::string& name, int exit_status) {
    auto script = bin / name;
    // The unnamed stream is closed at the end of this statement, so the script is complete before
    // it can be started.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" >> '" << record.string() << "'\nexit "
                          << exit_status << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

  // Polls the record, as a helper may still be running when the command returns. After 500 tries
  // of 10 ms, about 5 s, it returns what is there, so the caller's comparison fails and shows the
  // text.
  std::string wait_for_record(std::size_t lines) {
    for (int i = 0; i < 500; ++i) {
      std::string text = read_bytes(record);
      if (static_cast<std::size_t>(std::ranges::count(text, '\n')) >= lines) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return read_bytes(record);
  }
};

TEST_F(RevealInFolderTest, AsksTheFileManagerToShowTheItem) {
  fake_program("gdbus", 0);
  fake_program("xdg-open", 0);
  ASSERT_TRUE(reveal_in_folder("/music/Pack 1/kick 'a'.wav"));
  // Eleven lines: the program, nine arguments with text and a last empty one. The path becomes a
  // file address with the space as %20 and the apostrophe as %27, since a bare apostrophe would
  // end the quoted string in the list.
  EXPECT_EQ(
      wait_for_record(11),
      (bin / "gdbus").string() +
          "\ncall\n--session\n--dest\norg.freedesktop.FileManager1\n--object-path\n/org/freedesktop/FileManager1\n"
          "--method\norg.freedesktop.FileManager1.ShowItems\n['file:///music/Pack%201/kick%20%27a%27.wav']\n\n");
}

TEST_F(RevealInFolderTest, OpensTheFolderWhenNoFileManagerAnswers) {
  // The failing status stands for a desktop where no file manager takes the call.
  fake_program("gdbus", 1);
  fake_program("xdg-open", 0);
  ASSERT_TRUE(reveal_in_folder("/music/Pack/missing.wav"));
  // Eleven lines from gdbus and two from xdg-open, its path and the folder. The item itself need
  // not exist, as its parent folder is what gets opened.
  std::string text = wait_for_record(13);
  EXPECT_TRUE(text.ends_with((bin / "xdg-open").string() + "\n/music/Pack\n")) << text;
}

TEST_F(RevealInFolderTest, FailsOnlyWhenNoHelperCanBeStarted) {
  // The folder holds no fakes in this test and is the whole PATH, so no helper can be found.
  env.set("PATH", bin);
  auto result = reveal_in_folder("/music/kick.wav");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "open -R failed: No such file or directory");
}

}  // namespace
}  // namespace vantix::download_manager
