#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace vantix::shell::updater {

// Checks a minisign (Ed25519) signature of `data`, legacy and pre-hashed
// forms, including the signature over the trusted comment. The signature and
// the public key may be given as the minisign files' text or as that text in
// base64, the form update manifests and the configuration carry. Gives the
// trusted comment, now known to be the signer's. Errors start with
// "signature verification failed: ".
std::expected<std::string, std::string> verify_minisign(std::string_view data, std::string_view signature,
                                                        std::string_view public_key);

}  // namespace vantix::shell::updater
