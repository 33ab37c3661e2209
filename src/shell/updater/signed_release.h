#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace vantix::shell::updater {

// What an update package is offered as, and what runs now.
struct OfferedRelease {
  std::string version;  // the manifest's
  std::string target;
  std::string arch;
  std::string running_version;
};

// Verifies the package's minisign signature, then holds the manifest to what
// the signer put in the trusted comment: "version:<v> target:<t> arch:<a>"
// among its space- or tab-separated fields. A validly signed older package
// offered under a newer version, or one built for another platform, is
// refused; so is any version not newer than the running one. Errors start
// with "signature verification failed: ".
std::expected<void, std::string> verify_release(std::string_view package, std::string_view signature,
                                                std::string_view public_key, const OfferedRelease& offered);

}  // namespace vantix::shell::updater
