/*
 * Saves and loads the window state through a JSON file in a temporary configuration folder. The
 * tests fix the path and its fallbacks, the exact text written, and which texts are accepted.
 * Loading has one answer for a missing, malformed or out-of-range record, an empty optional, and
 * saving reports no failure.
 */
#include "window_state.h"

#include <gtest/gtest.h>

#include "scoped_environment.h"
#include "test_files.h"

namespace vantix {
namespace {

class WindowStateTest : public ::testing::Test {
 protected:
  testing::ScopedEnvironment env;
  std::filesystem::path state_file = env.config() / "vantix" / "window_state.json";

  void write_state(std::string_view text) {
    // ScopedEnvironment names the config folder but doesn't create it.
    std::filesystem::create_directories(state_file.parent_path());
    testing::write_bytes(state_file, text);
  }
};

TEST_F(WindowStateTest, StateFileFollowsTheConfigurationFolder) {
  EXPECT_EQ(get_state_path(), state_file);
  // Each unset takes away the preferred source, so the next one must step in: first HOME, then the
  // temporary directory.
  env.unset("XDG_CONFIG_HOME");
  EXPECT_EQ(get_state_path(), env.home() / ".config" / "vantix" / "window_state.json");
  env.unset("HOME");
  EXPECT_EQ(get_state_path(), env.tmp() / "vantix" / "window_state.json");
}

TEST_F(WindowStateTest, SavesCompactlyInFieldOrderAndLoadsItBack) {
  // Nothing exists yet, so the save that follows must create the folder too.
  EXPECT_EQ(load_window_state(), std::nullopt);
  const WindowState state{-1920, -64, 1280, 828, true};
  save_window_state(state);
  EXPECT_EQ(testing::read_bytes(state_file), R"({"x":-1920,"y":-64,"width":1280,"height":828,"maximized":true})");
  EXPECT_EQ(load_window_state(), state);

  // The largest unsigned 32-bit width would come out as -1 if it passed through a signed 32-bit
  // integer.
  save_window_state({120, 64, 4294967295u, 1, false});
  EXPECT_EQ(testing::read_bytes(state_file), R"({"x":120,"y":64,"width":4294967295,"height":1,"maximized":false})");
}

TEST_F(WindowStateTest, ReadsKeysInAnyOrderAndIgnoresOthers) {
  // x and y sit at the two ends of the signed 32-bit range, and blanks around the object are
  // allowed.
  write_state(R"( {"maximized":false,"height":600,"extra":[1,2],"width":500,"y":2147483647,"x":-2147483648} )");
  EXPECT_EQ(load_window_state(), (WindowState{-2147483648, 2147483647, 500, 600, false}));
}

TEST_F(WindowStateTest, AnythingButAnExactRecordMeansNoState) {
  // 4294967296 and 2147483648 are each one past the range of their field. 1e3 is refused although
  // it equals 1000, because it isn't written as an integer.
  const char* cases[] = {
      R"({"x":0,"y":0,"width":1280.5,"height":800,"maximized":false})",
      R"({"x":0,"y":0,"width":1280,"height":-1,"maximized":false})",
      R"({"x":0,"y":0,"width":1280,"height":800})",
      R"({"x":0,"y":0,"width":1280,"height":800,"maximized":false} x)",
      R"({"x":0,"y":0,"width":1280,"height":800,"maximized":false}{})",
      R"({"x":0,"y":0,"width":4294967296,"height":800,"maximized":false})",
      R"({"x":2147483648,"y":0,"width":1280,"height":800,"maximized":false})",
      R"({"x":0,"y":0,"width":1e3,"height":800,"maximized":false})",
      R"({"x":"0","y":0,"width":1280,"height":800,"maximized":false})",
      R"({"x":0,"y":0,"width":1280,"height":800,"maximized":1})",
      R"([0,0,1280,800,false])",
      "",
  };
  for (const char* text : cases) {
    write_state(text);
    EXPECT_EQ(load_window_state(), std::nullopt) << text;
  }
}

TEST_F(WindowStateTest, SavingIntoAnUnusableFolderIsSilent) {
  // A regular file takes the folder's place, so no subfolder can be created in it, even by root.
  testing::write_bytes(env.root() / "not-a-folder", "x");
  env.set("XDG_CONFIG_HOME", env.root() / "not-a-folder");
  save_window_state({1, 2, 3, 4, false});
  EXPECT_EQ(load_window_state(), std::nullopt);
}

}  // namespace
}  // namespace vantix
