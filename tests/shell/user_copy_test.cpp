/*
 * Tests when the app should start from the copy its updater placed in the user's data folder
 * instead of the installed executable. Installed builds a state in which newer_user_copy accepts
 * the copy, and the rejection table then spoils that state in one way per row. Files are real ones
 * in a TempFolder, signed by a Signer of their own.
 */
#include "shell/updater/user_copy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "minisign_signer.h"
#include "temp_folder.h"

namespace vantix::shell::updater {
namespace {

using testing::Signer;
using testing::TempFolder;

// Both the signer and write() stop at the closing NUL, so the signed bytes equal the bytes in the
// file.
constexpr char kPackage[] = "the 0.2.0 executable";
constexpr char kSignedFor[] = "timestamp:1 version:0.2.0 target:linux arch:x86_64";

void write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  // Opening a stream does not create folders, hence the line above; binary mode keeps the bytes as
  // signed.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Member order matters: the paths are built from folder and public_key from signer, so those two
// must be declared first.
struct Installed {
  TempFolder folder;
  Signer signer;
  UserCopy copy{folder.path() / "data" / "vantix"};
  std::filesystem::path running = folder.path() / "usr" / "bin" / "vantix";
  std::string public_key = signer.public_key();
  // The version is left empty and the copy is still found, so the test does not supply the copy's
  // version here.
  OfferedRelease platform{.version = "", .target = "linux", .arch = "x86_64", .running_version = "0.1.0"};

  // The state the updater leaves: the package in the user's copy, then its release recorded.
  Installed() {
    write(running, "the 0.1.0 executable");
    write(copy.executable, kPackage);
    EXPECT_TRUE(record_release(copy, signer.sign(kPackage, true, kSignedFor), "0.2.0"));
  }
  // Reads the fields at the time of the call, so a test can change them after construction.
  std::optional<std::filesystem::path> found() const { return newer_user_copy(copy, running, public_key, platform); }
};

TEST(UserCopy, LivesInTheAppDataFolder) {
  const UserCopy copy("/home/u/.local/share/vantix");
  EXPECT_EQ(copy.executable, "/home/u/.local/share/vantix/bin/vantix");
  EXPECT_EQ(copy.signature, "/home/u/.local/share/vantix/bin/vantix.minisig");
  EXPECT_EQ(copy.version, "/home/u/.local/share/vantix/bin/vantix.version");
}

TEST(UserCopy, StartsInPlaceOfTheInstalledAppWhenNewerAndVerified) {
  const Installed installed;
  EXPECT_EQ(installed.found(), installed.copy.executable);
}

TEST(UserCopy, IsPassedOverUnlessNewerAndVerified) {
  struct Case {
    std::string name;
    // Returning void lets a change use ASSERT, which then leaves only the lambda.
    std::function<void(Installed&)> change;
  };
  // The running version must be strictly lower: with the copy at 0.2.0, both 0.2.0 and 0.3.0 pass
  // it over. Recording the valid signature under "0.3.0" fails because the signed comment still
  // says 0.2.0.
  const std::vector<Case> cases = {
      {"no copy", [](Installed& i) { std::filesystem::remove_all(i.copy.executable.parent_path()); }},
      {"the copy is what runs", [](Installed& i) { i.running = i.copy.executable; }},
      {"the installed app is as new", [](Installed& i) { i.platform.running_version = "0.2.0"; }},
      {"the installed app is newer", [](Installed& i) { i.platform.running_version = "0.3.0"; }},
      {"recorded under another version than signed",
       [](Installed& i) { ASSERT_TRUE(record_release(i.copy, i.signer.sign(kPackage, true, kSignedFor), "0.3.0")); }},
      {"bytes changed after signing", [](Installed& i) { write(i.copy.executable, "someone else's program"); }},
      {"signed by another key", [](Installed& i) { i.public_key = Signer().public_key(); }},
      {"no key configured", [](Installed& i) { i.public_key.clear(); }},
      {"no signature kept", [](Installed& i) { std::filesystem::remove(i.copy.signature); }},
      {"no version kept", [](Installed& i) { std::filesystem::remove(i.copy.version); }},
      {"built for another processor", [](Installed& i) { i.platform.arch = "aarch64"; }},
  };
  for (const auto& c : cases) {
    // A new state for each row keeps one row's damage from causing the next row's result.
    Installed installed;
    c.change(installed);
    EXPECT_EQ(installed.found(), std::nullopt) << c.name;
  }
}

}  // namespace
}  // namespace vantix::shell::updater
