#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "service/security/signer.h"

namespace vantix::service::security {

// Signed access tokens: base64url of {"sub","exp"} then "." and its signature.
std::string issue_access_token(const Signer& signer, const std::string& user_id, std::int64_t expires_at);

// The user id, or "Token expired" / "Invalid token".
std::expected<std::string, std::string> verify_access_token(const Signer& signer, const std::string& token,
                                                            std::int64_t now);

}  // namespace vantix::service::security
