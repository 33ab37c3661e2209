/*
 * Decides which folder holds the temporary samples and checks its type, owner and mode each time
 * it is asked for. Both public functions go through folder_in_use, which prefers the shared name
 * and turns to a private folder when that name fails the check. The choice is remembered in
 * `replacement`, so later calls agree on the same folder.
 */
#include "download_manager/temp_samples_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "logging/logger.h"
#include "platform/standard_folders.h"

namespace vantix::download_manager {
namespace {

constexpr const char* kTempSamplesFolder = "vantix_samples";
constexpr mode_t kOwnerOnly = 0700;

// Guards `replacement` and is held through the whole check, so two threads cannot each create a
// private folder.
std::mutex mutex;
// The shared name found unsafe, and the private folder used instead.
std::optional<std::pair<std::filesystem::path, std::filesystem::path>> replacement;

std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// A real folder of this user's that no one else may write into; it is then
// closed to reading by others too.
bool make_owner_only(const std::filesystem::path& folder) {
  struct stat status {};
  // lstat does not follow a symlink, so a link to a folder fails S_ISDIR here.
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return false;
  // A folder with mode 0755 passes the test above and is narrowed to 0700; one with 0775 has
  // already been turned down.
  return (status.st_mode & 0777) == kOwnerOnly || ::chmod(folder.c_str(), kOwnerOnly) == 0;
}

std::expected<std::filesystem::path, std::string> replace_unsafe(const std::filesystem::path& shared) {
  std::string pattern = shared.string() + "-XXXXXX";
  // mkdtemp creates the folder with mode 0700 and writes the chosen letters over the X's, so
  // `pattern` is the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected("create_dir failed: " + error_text(errno));
  logging::info("[download_manager] {} is not private; using {}", shared.string(), pattern);
  replacement.emplace(shared, pattern);
  return std::filesystem::path(pattern);
}

std::expected<std::filesystem::path, std::string> folder_in_use(bool create) {
  const auto shared = platform::temp_dir() / kTempSamplesFolder;
  std::scoped_lock lock(mutex);
  // The remembered folder counts only while the temporary directory is still the same.
  if (replacement && replacement->first == shared) {
    const auto own = replacement->second;
    if (create && ::mkdir(own.c_str(), kOwnerOnly) != 0 && errno != EEXIST)
      return std::unexpected("create_dir failed: " + error_text(errno));
    struct stat status {};
    // A folder that is missing, for instance after a clean-up, is still the one in use; only one
    // that exists and fails the check is replaced.
    if (::lstat(own.c_str(), &status) != 0 || make_owner_only(own)) return own;
    return replace_unsafe(shared);
  }
  struct stat status {};
  if (::lstat(shared.c_str(), &status) != 0) {
    // ENOENT just means the name is free. With any other error nothing can be said about the
    // folder, so it is not used.
    if (errno != ENOENT) return replace_unsafe(shared);
    if (!create) return shared;
    std::error_code error;
    std::filesystem::create_directories(shared.parent_path(), error);
    // EEXIST means someone created the name after the lstat above; the check below then decides
    // whether it is acceptable.
    if (::mkdir(shared.c_str(), kOwnerOnly) != 0 && errno != EEXIST)
      return std::unexpected("create_dir failed: " + error_text(errno));
  }
  if (make_owner_only(shared)) return shared;
  return replace_unsafe(shared);
}

}  // namespace

std::filesystem::path temp_samples_dir() {
  auto folder = folder_in_use(false);
  return folder ? *folder : platform::temp_dir() / kTempSamplesFolder;
}

std::expected<std::filesystem::path, std::string> prepare_temp_samples_dir() { return folder_in_use(true); }

}  // namespace vantix::download_manager
