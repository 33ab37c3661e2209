#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "shell/updater/signed_release.h"

namespace vantix::shell::updater {

// An app installed by a package manager is not its user's to replace. Its
// updates go to the user's own copy in the app's data folder, kept beside the
// release's signature and version, and the installed app starts that copy in
// its place for as long as the copy is newer and verifies.
struct UserCopy {
  std::filesystem::path executable;
  std::filesystem::path signature;
  std::filesystem::path version;

  explicit UserCopy(const std::filesystem::path& app_data);
};

// Keeps the signature and version of the release just written to
// `copy.executable`; the error is the operating system's display text.
std::expected<void, std::string> record_release(const UserCopy& copy, std::string_view signature,
                                                std::string_view version);

// The copy to start instead of `running`: not `running` itself, and its bytes
// verify as a release of the recorded version for `platform.target` and
// `platform.arch`, newer than `platform.running_version` (its `version` is
// ignored), against `public_key`. A missing or damaged copy gives nothing.
std::optional<std::filesystem::path> newer_user_copy(const UserCopy& copy, const std::filesystem::path& running,
                                                     std::string_view public_key, const OfferedRelease& platform);

}  // namespace vantix::shell::updater
