#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "shell/access/fs_scope.h"

namespace vantix::shell {

// Where the page may point the native commands and the drag: the file-system
// scope, and in the Downloads folder (where download_file saves when no folder
// is given) only what download_file may write there, an audio file or a pack
// readme with no hidden folder on the way. The Downloads folder may be the
// home folder, whose dot-files and keys a page script must never reach.
class UserPlaces final {
 public:
  UserPlaces(const FsScope& scope, const std::filesystem::path& downloads);

  // The resolved path, or the scope's refusal text.
  std::expected<std::filesystem::path, std::string> check(const std::filesystem::path& path) const;

 private:
  const FsScope& scope_;
  std::filesystem::path downloads_;
  FsScope downloads_scope_;
};

}  // namespace vantix::shell
