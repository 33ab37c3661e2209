/*
 * Accepts a package only when its signature verifies and the signed comment agrees with what was
 * offered. The fields are read from the comment verify_minisign returns, so nothing is compared
 * until the signature holds. The newer-than-running check comes last, on a version already matched
 * to the signed one.
 */
#include "shell/updater/signed_release.h"

#include <map>

#include "shell/updater/minisign.h"
#include "shell/updater/update_manifest.h"

namespace vantix::shell::updater {
namespace {

std::unexpected<std::string> failure(const std::string& why) {
  return std::unexpected("signature verification failed: " + why);
}

std::map<std::string, std::string, std::less<>> fields_of(std::string_view comment) {
  std::map<std::string, std::string, std::less<>> fields;
  std::size_t start = 0;
  while (start < comment.size()) {
    auto end = comment.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = comment.size();
    const auto field = comment.substr(start, end - start);
    // Splits at the first colon, so a value may contain more of them. A repeated name keeps its
    // first value, and a field without a colon is skipped.
    if (auto colon = field.find(':'); colon != std::string_view::npos)
      fields.emplace(std::string(field.substr(0, colon)), std::string(field.substr(colon + 1)));
    start = end + 1;
  }
  return fields;
}

}  // namespace

std::expected<void, std::string> verify_release(std::string_view package, std::string_view signature,
                                                std::string_view public_key, const OfferedRelease& offered) {
  auto comment = verify_minisign(package, signature, public_key);
  if (!comment) return std::unexpected(comment.error());
  const auto fields = fields_of(*comment);
  const std::pair<const char*, const std::string*> expected[] = {
      {"version", &offered.version}, {"target", &offered.target}, {"arch", &offered.arch}};
  for (const auto& [name, value] : expected) {
    auto found = fields.find(name);
    if (found == fields.end()) return failure(std::string("the trusted comment names no ") + name);
    if (found->second != *value)
      return failure(std::string("signed for ") + name + " " + found->second + ", offered for " + *value);
  }
  // An equal version is refused too, as is one that cannot be parsed: 1.2.0 offered while 1.2.0
  // runs fails here.
  if (!is_newer_version(offered.version, offered.running_version))
    return failure("version " + offered.version + " is not newer than the running " + offered.running_version);
  return {};
}

}  // namespace vantix::shell::updater
