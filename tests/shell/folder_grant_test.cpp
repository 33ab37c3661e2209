/*
 * Saves the picked download folder to a JSON file and loads it back, treating a missing or
 * malformed file as no grant.
 */
#include "shell/access/folder_grant.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"

namespace vantix::shell {
namespace {

TEST(FolderGrant, KeepsThePickedFolderForTheNextRun) {
  shell::testing::TempFolder temp;
  const auto file = temp.path() / "vantix" / "download_folder.json";
  EXPECT_FALSE(load_folder_grant(file));
  // The "vantix" folder does not exist yet, so saving has to create it.
  save_folder_grant(file, "/home/u/Сэмплы");
  EXPECT_EQ(load_folder_grant(file), std::filesystem::path("/home/u/Сэмплы"));
  save_folder_grant(file, "/home/u/Other");
  EXPECT_EQ(load_folder_grant(file), std::filesystem::path("/home/u/Other"));
}

TEST(FolderGrant, IgnoresAFileThatIsNotExactlyAGrant) {
  shell::testing::TempFolder temp;
  const auto file = temp.path() / "download_folder.json";
  // Valid JSON is not enough: the path must be a string, under the key "path", and absolute.
  for (const char* text : {"", "{", R"({"path":7})", R"({"folder":"/a"})", R"({"path":"relative/folder"})", "[]"}) {
    std::ofstream(file) << text;
    EXPECT_FALSE(load_folder_grant(file)) << text;
  }
}

}  // namespace
}  // namespace vantix::shell
