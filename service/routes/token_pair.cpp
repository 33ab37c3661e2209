/*
 * Makes the access and refresh tokens handed out together: the access token is signed and not
 * stored here, while the refresh token is random and backed by a database row.
 */
#include "service/routes/token_pair.h"

#include "service/db/users.h"
#include "service/security/access_token.h"

namespace vantix::service::routes {

std::expected<nlohmann::json, std::string> issue_token_pair(http::Context& ctx, const std::string& user_id,
                                                            const std::string& family) {
  const auto now = ctx.now();
  const std::string refresh = security::random_hex(32);
  // Only the hash is stored, so the plain refresh token cannot be read back later; the reply is
  // its one copy.
  const db::RefreshTokenRow row{.token_hash = security::sha256_hex(refresh),
                                .user_id = user_id,
                                .family = family.empty() ? security::random_hex(16) : family,
                                .expires_at = now + kRefreshTokenSeconds};
  // Stored before anything is returned, so no caller receives a refresh token without its row.
  if (auto ok = db::store_refresh_token(ctx.db, row, now); !ok) return std::unexpected(ok.error());
  return nlohmann::json{
      {"access_token", security::issue_access_token(ctx.signer, user_id, now + ctx.options.token_ttl_seconds)},
      {"refresh_token", refresh},
      {"token_type", "bearer"},
      {"expires_in", ctx.options.token_ttl_seconds}};
}

}  // namespace vantix::service::routes
