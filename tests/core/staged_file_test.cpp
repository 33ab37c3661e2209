/*
 * Takes a StagedFile through create, write and commit_when, once with a check that passes and once
 * with one that fails. The check reads the staged path itself, which shows that the new bytes can
 * be read there before the target is touched. Afterwards the target tells whether it was replaced,
 * and the staged path must be gone either way.
 */
#include "files/staged_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scoped_environment.h"
#include "test_files.h"

namespace vantix::files {
namespace {

using testing::read_bytes;
using testing::write_bytes;

// A check that reads the staged bytes back, as the WAV writer's does, while
// the sync runs beside it.
TEST(StagedFileTest, CommitWhenReplacesTheTargetOnlyOnceTheCheckPasses) {
  struct Case {
    std::string name;
    bool passes;
  };
  for (const auto& c : std::vector<Case>{{"passing check", true}, {"failing check", false}}) {
    testing::ScopedEnvironment env;
    const auto target = env.root() / "kick.wav";
    write_bytes(target, "the user's original bytes");
    std::filesystem::path staged_path;
    std::string seen;
    std::expected<void, std::string> committed;
    {
      // The StagedFile lives in this inner scope, so its destructor has run before the
      // expectations look for a leftover.
      auto staged = StagedFile::create(target);
      ASSERT_TRUE(staged) << staged.error();
      ASSERT_TRUE(staged->write("the new bytes"));
      // Copied out because the object is gone when the path is needed again.
      staged_path = staged->path();
      committed = staged->commit_when([&]() -> std::expected<void, std::string> {
        seen = read_bytes(staged_path);
        if (c.passes) return {};
        return std::unexpected("the copy differs");
      });
    }

    EXPECT_EQ(seen, "the new bytes") << c.name;
    if (c.passes) {
      EXPECT_TRUE(committed) << c.name;
      EXPECT_EQ(read_bytes(target), "the new bytes") << c.name;
    } else {
      ASSERT_FALSE(committed) << c.name;
      EXPECT_EQ(committed.error(), "the copy differs") << c.name;
      EXPECT_EQ(read_bytes(target), "the user's original bytes") << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(staged_path)) << c.name << ": the staged file stays behind";
  }
}

}  // namespace
}  // namespace vantix::files
