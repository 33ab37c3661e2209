/*
 * Plants different things at the shared folder name and checks which folder
 * prepare_temp_samples_dir settles on. A missing folder or one owned by this user and closed to
 * foreign writers is used; otherwise a private folder with a suffixed name appears beside it.
 * Every case gets its own TMPDIR, and the folder chosen must also be what temp_samples_dir reports
 * afterwards.
 */
#include "download_manager/temp_samples_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "scoped_environment.h"

namespace vantix::download_manager {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a symlink is judged itself and not through its target. Only the nine permission
// bits are kept.
mode_t mode_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 0777;
}

TEST(TempSamplesFolder, IsTheSharedNameOnlyWhenItIsThisUsersAlone) {
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* what;
    std::function<void(const fs::path& shared, const fs::path& tmp)> before;
    bool shared_used;
  };
  const Case cases[] = {
      {"missing", [](const fs::path&, const fs::path&) {}, true},
      {"ours, readable by others",
       [](const fs::path& shared, const fs::path&) {
         fs::create_directory(shared);
         ::chmod(shared.c_str(), 0755);
       },
       true},
      {"world-writable",
       [](const fs::path& shared, const fs::path&) {
         fs::create_directory(shared);
         ::chmod(shared.c_str(), 0777);
       },
       false},
      {"a symlink to a folder of ours",
       [](const fs::path& shared, const fs::path& tmp) {
         fs::create_directory(tmp / "planted");
         ::chmod((tmp / "planted").c_str(), 0700);
         fs::create_directory_symlink(tmp / "planted", shared);
       },
       false},
      {"a file", [](const fs::path& shared, const fs::path&) { std::ofstream(shared) << "x"; }, false},
      {"someone else's",
       [](const fs::path& shared, const fs::path&) {
         fs::create_directory(shared);
         ::chmod(shared.c_str(), 0700);
         // Only root can hand a folder to another user; elsewhere the case is moot.
         if (::geteuid() == 0) ASSERT_EQ(::chown(shared.c_str(), kNobody, kNobody), 0);
       },
       ::geteuid() != 0},
  };
  testing::ScopedEnvironment env;
  int round = 0;
  for (const auto& c : cases) {
    // A temporary directory of its own per case.
    const auto tmp = env.root() / ("tmp-" + std::to_string(++round));
    fs::create_directories(tmp);
    env.set("TMPDIR", tmp);
    const auto shared = tmp / "vantix_samples";
    c.before(shared, tmp);
    // Taken without following links, so that a symlink replaced by a real folder would be noticed
    // below.
    const auto before = fs::symlink_status(shared).type();

    auto prepared = prepare_temp_samples_dir();
    ASSERT_TRUE(prepared) << c.what << ": " << prepared.error();
    EXPECT_EQ(*prepared, temp_samples_dir()) << c.what;
    // Holds for an accepted folder too: the one planted with 0755 must come out as 0700.
    EXPECT_EQ(mode_of(*prepared), 0700u) << c.what;
    if (c.shared_used) {
      EXPECT_EQ(*prepared, shared) << c.what;
    } else {
      EXPECT_EQ(prepared->parent_path(), tmp) << c.what;
      EXPECT_TRUE(prepared->filename().string().starts_with("vantix_samples-")) << c.what;
      EXPECT_EQ(fs::symlink_status(shared).type(), before) << c.what << ": the planted one is left alone";
      // Once replaced, the private folder serves the run, also after a clean-up.
      fs::remove_all(*prepared);
      // The folder was just deleted, so this call has to create it again under the same name, not
      // pick a new one.
      EXPECT_EQ(prepare_temp_samples_dir(), *prepared) << c.what;
    }
  }
}

}  // namespace
}  // namespace vantix::download_manager
