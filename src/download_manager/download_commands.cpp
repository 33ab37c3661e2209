/*
 * Carries out the file side of the page's commands: saving a download, filling and clearing the
 * temp cache, and showing a file in the file manager. Both downloads clean the name, settle the
 * folder and return early when the file is already there; otherwise they leave the transfer to
 * fetch_verified(). Failures come back as error texts, and success of a download as the target
 * path.
 */
#include "download_manager/download_commands.h"

#include <system_error>

#include "download_manager/sanitize_filename.h"
#include "download_manager/verified_download.h"
#include "logging/logger.h"
#include "platform/file_reveal.h"
#include "platform/standard_folders.h"

namespace vantix::download_manager {
namespace {

// Falls back from the Downloads folder to the home folder and last to the working directory, so
// the caller gets a path in every case.
std::filesystem::path default_download_folder() {
  if (auto downloads = platform::downloads_dir()) return *downloads;
  if (auto home = platform::home_dir()) return *home;
  return ".";
}

std::expected<void, std::string> create_folder(const std::filesystem::path& folder) {
  std::error_code error;
  // Missing parents are created too, and a folder that already exists is no error.
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected("create_dir failed: " + error.message());
  return {};
}

}  // namespace

std::expected<std::filesystem::path, std::string> download_file(const std::string& url, const std::string& filename,
                                                                const std::optional<std::string>& dest_folder,
                                                                const ExpectedFile& expected, std::stop_token stop,
                                                                const FetchLimits& limits,
                                                                const AddressCheck& allowed) {
  std::string name = sanitize_filename(filename);
  std::filesystem::path folder = dest_folder ? std::filesystem::path(*dest_folder) : default_download_folder();
  // An empty destFolder means the current working directory.
  if (auto created = create_folder(folder.empty() ? "." : folder); !created) return std::unexpected(created.error());
  // For an empty destFolder, folder itself is still empty here, so target is the bare name,
  // relative to the same working directory that "." stood for above.
  auto target = folder / name;
  // The very file is already there: nothing to fetch.
  if (holds_expected(target, expected)) return target;
  if (auto fetched = fetch_verified(url, target, expected, std::move(stop), limits, allowed); !fetched) {
    return std::unexpected(fetched.error());
  }
  // The caller needs this path because cleaning may have changed the requested name.
  return target;
}

std::expected<std::filesystem::path, std::string> download_to_temp(const std::string& url, const std::string& filename,
                                                                   const std::string& sample_id, std::stop_token stop,
                                                                   const FetchLimits& limits,
                                                                   const AddressCheck& allowed) {
  std::string name = sanitize_filename(filename);
  auto folder = prepare_temp_samples_dir();
  if (!folder) return std::unexpected(folder.error());
  auto target = *folder / name;
  // Only a finished file is ever renamed into place, so any file here is whole.
  std::error_code ignored;
  // The overload with an error code does not throw; a failed lookup gives false, and the file is
  // then fetched.
  if (std::filesystem::is_regular_file(target, ignored)) return target;
  // The empty braces mean no expected size or digest, as this command takes neither.
  if (auto fetched = fetch_verified(url, target, {}, std::move(stop), limits, allowed); !fetched) {
    return std::unexpected(fetched.error());
  }
  logging::info("[download_manager] cached {} → \"{}\"", sample_id, target.string());
  return target;
}

std::expected<void, std::string> clear_temp_cache() {
  auto folder = temp_samples_dir();
  std::error_code error;
  // symlink_status() looks at the entry itself, so a dangling link at the cache path still counts
  // as existing and is removed. A folder that is not there is a success, so clearing twice works.
  if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error))) return {};
  // remove_all() does not follow symbolic links: a link is deleted, its target stays.
  std::filesystem::remove_all(folder, error);
  if (error) return std::unexpected("remove_dir_all failed: " + error.message());
  return {};
}

// Puts a fixed prefix before the platform layer's error; success carries no value, which the page
// receives as null.
std::expected<void, std::string> reveal_in_folder(const std::filesystem::path& path) {
  auto revealed = platform::reveal_in_file_manager(path);
  if (!revealed) return std::unexpected("open -R failed: " + revealed.error());
  return {};
}

}  // namespace vantix::download_manager
