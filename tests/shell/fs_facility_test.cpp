/*
 * Runs the file-system operations the way the page would call them, by name and with JSON
 * arguments, against a real temporary folder. The fixture grants one folder and leaves its sibling
 * "outside" ungranted, and each call goes through that same scope. File contents travel as base64,
 * and errors begin with the name of the call.
 */
#include "shell/facilities/fs_facility.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"

namespace vantix::shell::facilities {
namespace {

namespace fs = std::filesystem;

class FsFacilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp.path() / "scope");
    fs::create_directories(temp.path() / "outside");
    scope.allow_folder(temp.path() / "scope");
  }
  Result call(std::string_view operation, Json args) { return call_fs(operation, args, scope); }
  // An empty name gives the scope folder itself with a trailing separator, which the removal test
  // relies on.
  std::string in(std::string_view name) const { return (temp.path() / "scope" / name).string(); }

  shell::testing::TempFolder temp;
  FsScope scope;
};

TEST_F(FsFacilityTest, WritesReadsAndListsInsideTheScope) {
  // Only the recursive flag lets "pack" and "pack/sub" be made in one call; a later case shows the
  // failure without it.
  ASSERT_EQ(call("mkdir", {{"path", in("pack/sub")}, {"recursive", true}}), Json(nullptr));
  // "AAEC/w==" is the bytes 00 01 02 ff.
  ASSERT_EQ(call("write_file", {{"path", in("pack/icon.png")}, {"data", "AAEC/w=="}}), Json(nullptr));
  EXPECT_EQ(call("read_file", {{"path", in("pack/icon.png")}}), Json("AAEC/w=="));
  EXPECT_EQ(call("exists", {{"path", in("pack/icon.png")}}), Json(true));
  EXPECT_EQ(call("exists", {{"path", in("pack/none.png")}}), Json(false));
  // The size counts the 4 decoded bytes, not the 8 characters of base64 that were sent.
  EXPECT_EQ(call("stat", {{"path", in("pack/icon.png")}})->at("size"), 4);

  ASSERT_TRUE(call("write_file", {{"path", in("pack/readme.txt")}, {"data", "0LA="}}));  // "а"
  // "Cmw=" is a line feed and "l". Appended to the letter already there it makes two lines, which
  // the line reader returns without the line feed.
  ASSERT_TRUE(call("write_file", {{"path", in("pack/readme.txt")}, {"data", "Cmw="}, {"append", true}}));
  EXPECT_EQ(call("read_text_file", {{"path", in("pack/readme.txt")}}), Json("а\nl"));
  EXPECT_EQ(call("read_text_file_lines", {{"path", in("pack/readme.txt")}}), Json({"а", "l"}));

  auto entries = call("read_dir", {{"path", in("pack")}});
  ASSERT_TRUE(entries);
  // Only direct children are listed: icon.png, readme.txt and sub.
  EXPECT_EQ(entries->size(), 3u);

  // The order matters: a folder can be removed only once it is empty, so "pack" comes last.
  for (const auto& name : {"pack/icon.png", "pack/readme.txt", "pack/sub", "pack"})
    EXPECT_EQ(call("remove", {{"path", in(name)}}), Json(nullptr)) << name;
  EXPECT_FALSE(fs::exists(in("pack")));
}

TEST_F(FsFacilityTest, RemovesNeitherATreeNorAFolderOfTheScope) {
  fs::create_directories(in("pack/sub"));
  std::ofstream(in("pack/sub/kick.wav")) << "RIFF";
  fs::create_directories(temp.path() / "scope" / "inner");
  // "inner" already lies within the scope, but granting it by itself makes it a folder of the
  // scope, and so one that cannot be removed.
  scope.allow_folder(temp.path() / "scope" / "inner");
  const std::string root = "fs|remove: a folder of the file-system scope itself is never removed: ";
  struct Case {
    Json args;
    std::string error;
  };
  // A recursive request is refused even for a single file. "pack/.." is recognized as the scope
  // folder although the error repeats the path as it was given. The last case passes the rules and
  // is stopped by the file system, because "pack" is not empty.
  const Case cases[] = {
      {{{"path", in("pack")}, {"recursive", true}}, "fs|remove: recursive removal is not allowed"},
      {{{"path", in("pack/sub/kick.wav")}, {"recursive", true}}, "fs|remove: recursive removal is not allowed"},
      {{{"path", in("")}}, root + in("")},
      {{{"path", in("pack/..")}}, root + in("pack/..")},
      {{{"path", in("inner")}}, root + in("inner")},
      {{{"path", in("pack")}}, "fs|remove failed: Directory not empty"},
  };
  for (const auto& c : cases) {
    auto reply = call("remove", c.args);
    ASSERT_FALSE(reply) << c.args.dump();
    EXPECT_EQ(reply.error(), c.error);
  }
  // Checked after the loop, so it covers all the refused calls together.
  EXPECT_TRUE(fs::exists(in("pack/sub/kick.wav")));
  EXPECT_TRUE(fs::exists(in("inner")));
}

TEST_F(FsFacilityTest, RefusesEveryOperationOutsideTheScope) {
  const auto outside = (temp.path() / "outside" / "x.txt").string();
  const auto escaping = in("../outside/x.txt");
  // All operations get the same arguments, including data that only writing needs, so the scope is
  // the one reason to refuse.
  for (const auto& operation : {"exists", "mkdir", "create", "read_dir", "read_file", "read_text_file",
                                "read_text_file_lines", "remove", "stat", "write_file"}) {
    // The same file is named twice: directly, and by climbing out of the granted folder with "..".
    for (const auto& path : {outside, escaping}) {
      auto reply = call(operation, {{"path", path}, {"data", ""}});
      ASSERT_FALSE(reply) << operation;
      EXPECT_EQ(reply.error(), std::string("fs|") + operation + ": path outside the file-system scope: " + path);
    }
  }
  // Neither "create" nor "write_file" may have touched the disk before the refusal.
  EXPECT_FALSE(fs::exists(outside));
}

TEST_F(FsFacilityTest, ReportsBadArgumentsAndFailuresNamingTheCall) {
  struct Case {
    std::string_view operation;
    Json args;
    std::string error;
  };
  // Wrong arguments are reported with a colon after the call's name, and failures of the file
  // system with "failed:" and the system's message. In the third case the parent "a" is missing
  // and recursive was not asked for.
  const Case cases[] = {
      {"mkdir", Json::object(), "fs|mkdir: missing argument \"path\""},
      {"mkdir", {{"path", 7}}, "fs|mkdir: argument \"path\" must be a string"},
      {"mkdir", {{"path", in("a/b")}}, "fs|mkdir failed: No such file or directory"},
      {"remove", {{"path", in("none")}}, "fs|remove failed: No such file or directory"},
      {"write_file",
       {{"path", in("f")}, {"data", "not base64!"}},
       "fs|write_file: argument \"data\" must be base64 text"},
      {"write_file", {{"path", in("f")}}, "fs|write_file: missing argument \"data\""},
      {"read_file", {{"path", in("none")}}, "fs|read_file failed: No such file or directory: " + in("none")},
      {"open", {{"path", in("f")}}, "fs|open: not supported"},
  };
  for (const auto& c : cases) {
    auto reply = call(c.operation, c.args);
    ASSERT_FALSE(reply) << c.operation;
    EXPECT_EQ(reply.error(), c.error);
  }
}

}  // namespace
}  // namespace vantix::shell::facilities
