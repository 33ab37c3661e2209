/*
 * Keeps a release's signature and version in files beside the user's executable, and later decides
 * from them whether that executable starts in place of the running one. newer_user_copy passes
 * what record_release wrote to verify_release, so the recorded version counts only when the signed
 * comment names the same one.
 */
#include "shell/updater/user_copy.h"

#include <span>

#include "files/atomic_file.h"

namespace vantix::shell::updater {
namespace {

constexpr char kUserCopyFolder[] = "bin";
constexpr char kExecutableName[] = "vantix";
constexpr char kSignatureName[] = "vantix.minisig";
constexpr char kVersionName[] = "vantix.version";

}  // namespace

UserCopy::UserCopy(const std::filesystem::path& app_data)
    : executable(app_data / kUserCopyFolder / kExecutableName),
      signature(app_data / kUserCopyFolder / kSignatureName),
      version(app_data / kUserCopyFolder / kVersionName) {}

std::expected<void, std::string> record_release(const UserCopy& copy, std::string_view signature,
                                                std::string_view version) {
  // If the signature cannot be written, the version file is left untouched.
  if (auto kept = files::replace_file(copy.signature, std::span(signature.data(), signature.size())); !kept)
    return kept;
  return files::replace_file(copy.version, std::span(version.data(), version.size()));
}

std::optional<std::filesystem::path> newer_user_copy(const UserCopy& copy, const std::filesystem::path& running,
                                                     std::string_view public_key, const OfferedRelease& platform) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(copy.executable, error)) return std::nullopt;
  // When the copy is what already runs, both paths name one file, and offering it would make it
  // start itself again.
  if (std::filesystem::equivalent(copy.executable, running, error)) return std::nullopt;
  auto version = files::read_file(copy.version);
  auto signature = files::read_file(copy.signature);
  if (!version || !signature) return std::nullopt;
  auto bytes = files::read_file(copy.executable);
  if (!bytes) return std::nullopt;
  OfferedRelease recorded = platform;
  // Only the version comes from disk; target, arch and running version stay the caller's.
  recorded.version = *version;
  if (!verify_release(*bytes, *signature, public_key, recorded)) return std::nullopt;
  return copy.executable;
}

}  // namespace vantix::shell::updater
