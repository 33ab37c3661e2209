/*
 * Widens the file-system scope by a narrow part of the Downloads folder. A path the scope accepts
 * passes at once; otherwise it must lie in Downloads and pass the tests on hidden parts and file
 * name. Refusals return the scope's own result, so callers see one error text.
 */
#include "shell/access/user_places.h"

#include <algorithm>

#include "bridge/file_name_policy.h"

namespace vantix::shell {

UserPlaces::UserPlaces(const FsScope& scope, const std::filesystem::path& downloads) : scope_(scope) {
  downloads_scope_.allow_folder(downloads);
  // Resolved as the scope resolves what it checks, so the two compare.
  downloads_ = downloads_scope_.check(downloads).value_or(downloads);
}

std::expected<std::filesystem::path, std::string> UserPlaces::check(const std::filesystem::path& path) const {
  auto in_scope = scope_.check(path);
  if (in_scope) return in_scope;
  auto in_downloads = downloads_scope_.check(path);
  if (!in_downloads) return in_scope;
  // Only the part below Downloads is tested, so a dot-folder above it does not matter. Downloads
  // itself gives ".", which counts as hidden and is refused.
  const auto below = in_downloads->lexically_relative(downloads_);
  const bool hidden =
      std::ranges::any_of(below, [](const std::filesystem::path& part) { return part.string().starts_with('.'); });
  if (hidden || below.empty() || bridge::file_name_refusal(below.filename().string(), true)) return in_scope;
  return in_downloads;
}

}  // namespace vantix::shell
