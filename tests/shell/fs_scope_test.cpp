/*
 * Checks which paths a scope lets through. A path is resolved first, with its dots and symlinks,
 * and only the result is compared with the granted folders and files; a successful check hands
 * back that resolved path. The fixture grants "cache" and leaves its neighbours ungranted.
 */
#include "shell/access/fs_scope.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace vantix::shell {
namespace {

namespace fs = std::filesystem;

class FsScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root() / "cache" / "icons");
    fs::create_directories(root() / "outside");
    // Shares its first letters with "cache", so comparing paths as plain text would wrongly let it
    // in.
    fs::create_directories(root() / "cachex");
    scope.allow_folder(root() / "cache");
  }
  const fs::path& root() const { return temp.path(); }

  testing::TempFolder temp;
  FsScope scope;
};

TEST_F(FsScopeTest, AllowsTheFolderAndEverythingBelowIt) {
  // Most of these files do not exist; a path may be checked before anything is created there.
  for (const auto& path : {root() / "cache", root() / "cache/icons/a.png", root() / "cache/new/deeper/file.txt",
                           root() / "cache/icons/../b.png", root() / "cache/./c.png"}) {
    EXPECT_TRUE(scope.check(path).has_value()) << path;
  }
  // Callers get the resolved path: "icons/.." cancels out and leaves cache/b.png.
  EXPECT_EQ(scope.check(root() / "cache/icons/../b.png").value(), root() / "cache/b.png");
}

TEST_F(FsScopeTest, RefusesPathsLeadingOut) {
  // "cache/new/../../outside" climbs out through a folder that does not exist. Relative and empty
  // paths are refused too, as is the parent of the granted folder.
  for (const auto& path :
       {root() / "outside/x", root() / "cache/../outside/x", root() / "cache/new/../../outside", root() / "cachex/file",
        root(), fs::path("/etc/passwd"), fs::path("relative/file"), fs::path()}) {
    auto checked = scope.check(path);
    ASSERT_FALSE(checked.has_value()) << path;
    EXPECT_EQ(checked.error(), "path outside the file-system scope: " + path.string());
  }
}

TEST_F(FsScopeTest, FollowsSymlinksBeforeDeciding) {
  fs::create_directory_symlink(root() / "outside", root() / "cache/escape");
  // The link's target does not exist, yet the link must still be followed.
  fs::create_symlink(root() / "outside/not-yet", root() / "cache/dangling");
  fs::create_directory_symlink(root() / "cache/icons", root() / "outside/into-cache");

  EXPECT_FALSE(scope.check(root() / "cache/escape/secret").has_value());
  EXPECT_FALSE(scope.check(root() / "cache/escape").has_value());
  EXPECT_FALSE(scope.check(root() / "cache/dangling").has_value()) << "writing would create a file outside";
  // It works the other way round as well: a link lying outside is allowed when it leads inside.
  EXPECT_EQ(scope.check(root() / "outside/into-cache/a.png").value(), root() / "cache/icons/a.png");
}

TEST_F(FsScopeTest, AChosenFolderJoinsAtOnceAndAFileGrantCoversOnlyTheFile) {
  EXPECT_FALSE(scope.check(root() / "outside/kick.wav").has_value());
  scope.allow_folder(root() / "outside");
  EXPECT_TRUE(scope.check(root() / "outside/pack/kick.wav").has_value());

  fs::create_directories(root() / "picked");
  // The file need not exist when it is granted, and neither its folder nor its siblings come with
  // it.
  scope.allow_file(root() / "picked/cover.png");
  EXPECT_TRUE(scope.check(root() / "picked/cover.png").has_value());
  EXPECT_FALSE(scope.check(root() / "picked/other.png").has_value());
  EXPECT_FALSE(scope.check(root() / "picked").has_value());
}

}  // namespace
}  // namespace vantix::shell
