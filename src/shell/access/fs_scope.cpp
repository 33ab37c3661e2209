/*
 * Decides whether a path lies in the allowed files and folders. Paths go through the same
 * resolve() when they are allowed and when they are checked, so the comparisons work on like
 * forms. The two lists are shared under one mutex, while the slower file-system lookups run before
 * it is taken.
 */
#include "shell/access/fs_scope.h"

#include <algorithm>

namespace vantix::shell {
namespace {

namespace fs = std::filesystem;

// Works for paths that do not exist yet: weakly_canonical resolves the existing leading part and
// folds the rest as text. On an error the result is only normalised as text.
fs::path resolve(const fs::path& path) {
  std::error_code error;
  auto absolute = fs::absolute(path, error);
  if (error) return path.lexically_normal();
  auto resolved = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : resolved;
}

bool is_within(const fs::path& path, const fs::path& folder) {
  // Compares whole path elements, not characters: folder /a/b holds /a/b/c, but not /a/bc, because
  // "b" and "bc" differ.
  auto [folder_end, path_it] = std::ranges::mismatch(folder, path);
  // A trailing separator leaves an empty last element in the folder.
  return folder_end == folder.end() || (std::next(folder_end) == folder.end() && folder_end->empty());
}

}  // namespace

void FsScope::allow_folder(const fs::path& folder) {
  auto resolved = resolve(folder);
  std::scoped_lock lock(mutex_);
  if (std::ranges::find(folders_, resolved) == folders_.end()) folders_.push_back(std::move(resolved));
}

void FsScope::allow_file(const fs::path& file) {
  auto resolved = resolve(file);
  std::scoped_lock lock(mutex_);
  if (std::ranges::find(files_, resolved) == files_.end()) files_.push_back(std::move(resolved));
}

std::expected<fs::path, std::string> FsScope::check(const fs::path& path) const {
  const auto refused = std::unexpected("path outside the file-system scope: " + path.string());
  if (path.empty()) return refused;
  auto resolved = resolve(path);
  // A symlink left after resolving dangles; writing through it would create
  // its target, wherever that is.
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(resolved, error))) return refused;
  std::scoped_lock lock(mutex_);
  const bool allowed =
      std::ranges::find(files_, resolved) != files_.end() ||
      std::ranges::any_of(folders_, [&](const fs::path& folder) { return is_within(resolved, folder); });
  if (!allowed) return refused;
  return resolved;
}

bool FsScope::is_root(const fs::path& resolved) const {
  std::scoped_lock lock(mutex_);
  // The arguments are the other way round from check(): with /a/b allowed, /a and /a/b give true
  // and /a/b/c gives false.
  return std::ranges::any_of(folders_, [&](const fs::path& folder) { return is_within(folder, resolved); });
}

}  // namespace vantix::shell
