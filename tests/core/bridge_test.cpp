/*
 * Drives the Bridge as a page would, by command name and JSON arguments, and checks the JSON or
 * error text that comes back. The first tests cover command names, argument checks, the shape of
 * answers and the thread calls run on. The later ones use a local HTTP server to follow downloads
 * through the folder, address and file name rules, and through the destruction of the bridge.
 * Counting the server's requests shows which refusals come before any network traffic.
 */
#include "bridge/bridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "download_manager/download_commands.h"
#include "local_http_server.h"
#include "scoped_environment.h"

namespace vantix::bridge {
namespace {

using namespace std::chrono_literals;

// Gives each test its own environment and a bridge without a folder policy. Tests that need other
// options build their own bridge.
class BridgeTest : public ::testing::Test {
 protected:
  // Declared before the bridge, so the bridge is built and destroyed inside this environment.
  testing::ScopedEnvironment env;
  Bridge bridge{{.web_origin = "https://vantix.example", .dest_folder_policy = {}}};

  // Blocks until the command has finished, so a test can treat the call as synchronous.
  Result call(std::string name, Json args) { return bridge.invoke(std::move(name), std::move(args)).get(); }
};

TEST_F(BridgeTest, KnowsExactlyTheFiveCommands) {
  for (auto name :
       {"download_file", "download_to_temp", "clear_temp_cache", "reveal_in_folder", "write_audio_metadata"}) {
    EXPECT_TRUE(Bridge::is_command(name)) << name;
  }
  // Names are matched exactly, including case.
  EXPECT_FALSE(Bridge::is_command("Download_file"));
  EXPECT_FALSE(Bridge::is_command("fs|read_file"));
  // An unknown name comes back as an error result, not as an exception or a future that never
  // completes.
  auto result = call("download_files", Json::object());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "unknown command: download_files");
}

TEST_F(BridgeTest, RefusesMissingOrMistypedArgumentsNamingCommandAndKey) {
  struct Case {
    const char* command;
    Json args;
    const char* error;
  };
  // Texts are compared whole, as the page receives them. Optional arguments are checked as
  // strictly as required ones once given: an expectedSize of -1 or 1.5 is refused, not rounded or
  // dropped. A null path counts as missing, and sample_id does not stand in for sampleId.
  // Arguments that are no object are refused even by clear_temp_cache, which needs none.
  const Case cases[] = {
      {"download_file", {{"filename", "a.wav"}}, "download_file: missing argument \"url\""},
      {"download_file",
       {{"url", "http://x/"}, {"filename", 5}},
       "download_file: argument \"filename\" must be a string"},
      {"download_file",
       {{"url", "http://x/"}, {"filename", "a.wav"}, {"destFolder", true}},
       "download_file: argument \"destFolder\" must be a string"},
      {"download_file",
       {{"url", "http://x/"}, {"filename", "a.wav"}, {"expectedSize", -1}},
       "download_file: argument \"expectedSize\" must be a whole number of 0 or more"},
      {"download_file",
       {{"url", "http://x/"}, {"filename", "a.wav"}, {"expectedSize", 1.5}},
       "download_file: argument \"expectedSize\" must be a whole number of 0 or more"},
      {"download_file",
       {{"url", "http://x/"}, {"filename", "a.wav"}, {"sha256", "../../etc"}},
       "download_file: argument \"sha256\" must be 64 hexadecimal digits"},
      {"download_to_temp",
       {{"url", "http://x/"}, {"filename", "a.wav"}},
       "download_to_temp: missing argument \"sampleId\""},
      {"download_to_temp",
       {{"url", "http://x/"}, {"filename", "a.wav"}, {"sample_id", "1"}},
       "download_to_temp: missing argument \"sampleId\""},
      {"reveal_in_folder", Json::object(), "reveal_in_folder: missing argument \"path\""},
      {"reveal_in_folder", {{"path", nullptr}}, "reveal_in_folder: missing argument \"path\""},
      {"write_audio_metadata",
       {{"filePath", "/x.wav"}, {"title", "t"}, {"artist", Json::array()}, {"sampleId", "1"}},
       "write_audio_metadata: argument \"artist\" must be a string"},
      {"write_audio_metadata",
       {{"filePath", "/x.wav"}, {"title", "t"}, {"artist", "a"}, {"sampleId", "1"}, {"bpm", 90.5}},
       "write_audio_metadata: argument \"bpm\" must be a whole number of 0 or more"},
      {"write_audio_metadata",
       {{"filePath", "/x.wav"}, {"title", "t"}, {"artist", "a"}, {"sampleId", "1"}, {"key", 7}},
       "write_audio_metadata: argument \"key\" must be a string"},
      {"clear_temp_cache", Json::array(), "clear_temp_cache: arguments must be a JSON object"},
      {"download_file", "url", "download_file: arguments must be a JSON object"},
  };
  for (const auto& c : cases) {
    auto result = call(c.command, c.args);
    // Prints the arguments, because many rows share a command.
    ASSERT_FALSE(result) << c.args.dump();
    EXPECT_EQ(result.error(), c.error);
  }
}

TEST_F(BridgeTest, AnswersWithJsonNullOrText) {
  // Null is accepted in place of an empty object here, unlike the array in the test above.
  auto cleared = call("clear_temp_cache", nullptr);
  ASSERT_TRUE(cleared) << cleared.error();
  EXPECT_TRUE(cleared->is_null());

  // No loop.ogg was created, yet the call succeeds with null: this file type is skipped without an
  // error for the absent file.
  auto skipped =
      call("write_audio_metadata",
           {{"filePath", (env.root() / "loop.ogg").string()}, {"title", "t"}, {"artist", "a"}, {"sampleId", "1"}});
  ASSERT_TRUE(skipped) << skipped.error();
  EXPECT_TRUE(skipped->is_null());

  // A missing .wav, by contrast, is opened, and the system's reason reaches the caller in the
  // error text.
  auto failed =
      call("write_audio_metadata",
           {{"filePath", (env.root() / "missing.wav").string()}, {"title", "t"}, {"artist", "a"}, {"sampleId", "1"}});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "read wav failed: No such file or directory");
}

TEST_F(BridgeTest, RunsEveryCallOffTheCallersThread) {
  auto caller = std::this_thread::get_id();
  std::promise<std::thread::id> ran_on;
  // Uses the callback form, since the callback runs on the thread in question and can record its
  // id.
  bridge.invoke("clear_temp_cache", Json::object(), [&](Result) { ran_on.set_value(std::this_thread::get_id()); });
  // May be taken after the call: if the callback was quicker, the promise already holds the value.
  auto future = ran_on.get_future();
  // The 10 s only bound a failing run; a call that never answers fails here instead of hanging the
  // test.
  ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
  EXPECT_NE(future.get(), caller);
}

TEST_F(BridgeTest, DestFolderPolicyRefusesBeforeAnyRequest) {
  std::filesystem::path seen;
  // The policy answers with a refusal text, or with none to allow the folder. This one refuses
  // everything and records what it was asked.
  Bridge guarded({.web_origin = "", .dest_folder_policy = [&](const std::filesystem::path& folder) {
                    seen = folder;
                    return std::optional<std::string>("fs: path not allowed: " + folder.string());
                  }});
  auto result =
      guarded
          .invoke("download_file", {{"url", "http://127.0.0.1:9/never"}, {"filename", "a.wav"}, {"destFolder", "/etc"}})
          .get();
  ASSERT_FALSE(result);
  // Getting the policy's text, and not a connection error for the address, shows that the folder
  // is judged before the fetch.
  EXPECT_EQ(result.error(), "fs: path not allowed: /etc");
  EXPECT_EQ(seen, "/etc");
}

// Quitting destroys the bridge: a download stalled on a silent server ends at
// once as cancelled (not at the stall limit) and leaves no temporary file.
TEST_F(BridgeTest, DestructionCancelsAStalledDownloadWithoutWaitingForTheServer) {
  // Declared outside the block, so the server is still up and silent while the bridge is
  // destroyed.
  testing::LocalHttpServer server;
  std::future<Result> pending;
  {
    // The server's own origin must be listed, or the address would be refused and nothing would
    // stall.
    Bridge quitting({.web_origin = "", .dest_folder_policy = {}, .addresses = AddressPolicy({server.origin()})});
    pending = quitting.invoke("download_to_temp",
                              {{"url", server.url("/stall-body")}, {"filename", "a.wav"}, {"sampleId", "s-1"}});
    // Makes sure the download is under way; without it the bridge could be gone before the request
    // was sent, and the test would not cover a stalled transfer.
    server.wait_for_request();
  }
  // The bridge no longer exists here, yet its future must still hold an answer.
  auto result = pending.get();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "download cancelled");
  // is_empty() throws when the folder is missing, so this also shows that the folder itself stays.
  EXPECT_TRUE(std::filesystem::is_empty(download_manager::temp_samples_dir()));
}

TEST(BridgeDownloads, FetchOnlyFromTheServiceOriginsAtEveryHop) {
  testing::ScopedEnvironment env;
  testing::LocalHttpServer server;
  Bridge bridge({.web_origin = "", .dest_folder_policy = {}, .addresses = AddressPolicy({server.origin()})});
  const auto folder = (env.root() / "Pack").string();
  // The same server under another name is another origin.
  const auto elsewhere = "http://localhost" + server.origin().substr(server.origin().rfind(':'));
  const std::string off = "fetch failed: not an address of the service: ";
  struct Case {
    std::string url;
    std::optional<std::string> error;
  };
  // A redirect within the origin is followed, while /away is answered by the server and then
  // refused at its target, with the same text as a direct call to that target.
  const Case cases[] = {
      {server.url("/kick.wav"), std::nullopt},
      {server.url("/moved"), std::nullopt},
      {elsewhere + "/kick.wav", off + elsewhere},
      {server.url("/away"), off + elsewhere},
      {"file:///etc/passwd", "fetch failed: not a valid address"},
  };
  for (const auto& command : {"download_file", "download_to_temp"}) {
    for (const auto& c : cases) {
      // One set of arguments serves both commands: destFolder is for download_file and sampleId
      // for download_to_temp, and the key a command does not use does no harm.
      const Json args = {{"url", c.url}, {"filename", "kick.wav"}, {"destFolder", folder}, {"sampleId", "1"}};
      // Both targets are cleared before each case. Otherwise a cached temporary file would be
      // reused without a request, and the count at the end would come out too low.
      std::filesystem::remove_all(env.root() / "Pack");
      std::filesystem::remove_all(env.root() / "tmp" / "vantix_samples");
      auto result = bridge.invoke(command, args).get();
      if (c.error) {
        ASSERT_FALSE(result) << command << " " << c.url;
        EXPECT_EQ(result.error(), *c.error) << command;
      } else {
        ASSERT_TRUE(result) << command << " " << c.url << ": " << result.error();
      }
    }
  }
  // Per command: kick, moved and its hop, away but not its hop.
  EXPECT_EQ(server.requests(), 8);
}

TEST(BridgeDownloads, RefuseNamesThatMustNotBeWritten) {
  testing::ScopedEnvironment env;
  testing::LocalHttpServer server;
  Bridge bridge({.web_origin = "", .dest_folder_policy = {}, .addresses = AddressPolicy({server.origin()})});
  struct Case {
    const char* command;
    Json args;
    std::string error;
  };
  // The hidden-file and audio-name rows concern the Downloads folder, which a null destFolder also
  // selects; the name is trimmed first, so " run.sh " is reported as run.sh. The length limit
  // holds in a chosen folder too: 300 bytes against 255. In the last row the explicit length 6
  // keeps the zero byte inside the string, which would otherwise end after the a.
  const Case cases[] = {
      {"download_file",
       {{"url", server.url("/kick.wav")}, {"filename", ".profile"}},
       "download_file: filename refused: a hidden file in the Downloads folder"},
      {"download_file",
       {{"url", server.url("/kick.wav")}, {"filename", " run.sh "}, {"destFolder", nullptr}},
       "download_file: filename refused: not an audio file name for the Downloads folder: run.sh"},
      {"download_file",
       {{"url", server.url("/kick.wav")}, {"filename", std::string(300, 'k')}, {"destFolder", env.root().string()}},
       "download_file: filename refused: longer than 255 bytes"},
      {"download_to_temp",
       {{"url", server.url("/kick.wav")}, {"filename", std::string("a\0.wav", 6)}, {"sampleId", "1"}},
       "download_to_temp: filename refused: a control character in the name"},
  };
  for (const auto& c : cases) {
    auto result = bridge.invoke(c.command, c.args).get();
    ASSERT_FALSE(result) << c.args.dump();
    EXPECT_EQ(result.error(), c.error);
  }
  // No request at all: the name is judged before anything is fetched.
  EXPECT_EQ(server.requests(), 0);
  EXPECT_FALSE(std::filesystem::exists(env.home() / "Downloads" / ".profile"));
}

}  // namespace
}  // namespace vantix::bridge
