/*
 * Checks which paths UserPlaces admits, given a scope the user has allowed and a downloads folder.
 * The two follow different rules: inside the allowed folder hidden parts and text files pass,
 * while under downloads the file's type and hidden parts count.
 */
#include "shell/access/user_places.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace vantix::shell {
namespace {

namespace fs = std::filesystem;

// The Downloads folder is the home folder here, as xdg-user-dirs makes it
// when ~/Downloads is missing.
TEST(UserPlaces, AdmitTheScopeAndOnlyWhatDownloadsMayHoldInTheDownloadsFolder) {
  testing::TempFolder temp;
  const auto home = temp.path() / "home";
  const auto picked = home / "Samples";
  fs::create_directories(picked / ".hidden");
  fs::create_directories(home / ".ssh");
  fs::create_directories(home / "Pack");
  FsScope scope;
  scope.allow_folder(picked);
  const UserPlaces places(scope, home);
  const std::string outside = "path outside the file-system scope: ";
  struct Case {
    fs::path path;
    bool admitted;
  };
  // The same ".wav" ending passes in the home folder and fails under ".ssh". "Pack/../.bashrc" is
  // judged as ".bashrc". The files themselves are not created, so a path need not exist to be
  // admitted.
  const Case cases[] = {
      {picked / "Pack" / "kick.wav", true},
      {picked / ".hidden" / "notes.txt", true},
      {home / "kick.wav", true},
      {home / "Pack" / "readme.txt", true},
      {home / ".ssh" / "id_rsa", false},
      {home / ".ssh" / "key.wav", false},
      {home / ".profile", false},
      {home / "Pack" / "run.sh", false},
      {home, false},
      {home / "Pack" / ".." / ".bashrc", false},
      {temp.path() / "elsewhere.wav", false},
  };
  for (const auto& c : cases) {
    auto checked = places.check(c.path);
    EXPECT_EQ(checked.has_value(), c.admitted) << c.path;
    if (!c.admitted && !checked) {
      // The error quotes the path as it was given, ".." included.
      EXPECT_EQ(checked.error(), outside + c.path.string());
    }
  }
}

}  // namespace
}  // namespace vantix::shell
