/*
 * Issues and checks access tokens that carry their own claims, so checking one needs the signer
 * and the time but no database.
 */
#include "service/security/access_token.h"

#include <nlohmann/json.hpp>

namespace vantix::service::security {
namespace {
constexpr char kDomain[] = "access-token";
}

std::string issue_access_token(const Signer& signer, const std::string& user_id, std::int64_t expires_at) {
  const std::string payload = base64url(nlohmann::json{{"sub", user_id}, {"exp", expires_at}}.dump());
  return payload + "." + signer.sign(kDomain, payload);
}

std::expected<std::string, std::string> verify_access_token(const Signer& signer, const std::string& token,
                                                            std::int64_t now) {
  const auto dot = token.find('.');
  if (dot == std::string::npos) return std::unexpected("Invalid token");
  const std::string payload = token.substr(0, dot);
  // The signature covers the encoded text, so it is checked before anything is decoded or parsed.
  if (!signer.verify(kDomain, payload, std::string_view(token).substr(dot + 1))) {
    return std::unexpected("Invalid token");
  }
  const auto decoded = from_base64url(payload);
  if (!decoded) return std::unexpected("Invalid token");
  // Parsing without exceptions yields a discarded value on bad JSON, which the is_object test
  // below turns away.
  const auto claims = nlohmann::json::parse(*decoded, nullptr, false);
  if (!claims.is_object() || !claims.contains("sub") || !claims["sub"].is_string() || !claims.contains("exp") ||
      !claims["exp"].is_number_integer()) {
    return std::unexpected("Invalid token");
  }
  // The expiry second is already too late: with exp 1600, a token passes at 1599 and is expired at
  // 1600.
  if (claims["exp"].get<std::int64_t>() <= now) return std::unexpected("Token expired");
  return claims["sub"].get<std::string>();
}

}  // namespace vantix::service::security
