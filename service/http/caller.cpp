/*
 * Resolves the bearer token of a request to a user row and applies the sign-in and role rules of
 * the routes. identify() does the checking and has no response to write to; the functions built on
 * it write the 401 or 403 themselves, so a handler that gets nullopt or false from them must
 * return without replying again. Role checks go through require_role() and then require_user(), so
 * a caller who is not signed in gets 401 before any role is compared. Role and active state come
 * from the looked-up row, not from the token.
 */
#include "service/http/caller.h"

#include "service/http/reply.h"
#include "service/security/access_token.h"

namespace vantix::service::http {
namespace {
constexpr char kBearerPrefix[] = "Bearer ";
}

std::expected<std::optional<db::UserRow>, std::string> identify(Context& ctx, const httplib::Request& req) {
  if (!req.has_header("Authorization")) return std::nullopt;
  const auto header = req.get_header_value("Authorization");
  // With position 0, rfind() tests only the start of the header. The match is case-sensitive and
  // includes the space, so "bearer abc" is refused here.
  if (header.rfind(kBearerPrefix, 0) != 0) return std::unexpected("Invalid token");
  // sizeof counts the terminating NUL, so the token starts at offset 8 - 1 = 7.
  const auto user_id = security::verify_access_token(ctx.signer, header.substr(sizeof kBearerPrefix - 1), ctx.now());
  if (!user_id) return std::unexpected(user_id.error());
  auto user = db::find_user(ctx.db, *user_id);
  if (!user) return std::unexpected("Invalid token");
  if (!user->is_active) return std::unexpected("Account is disabled");
  return user;
}

std::optional<db::UserRow> require_user(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  auto caller = identify(ctx, req);
  if (!caller) {
    reply_error(res, 401, caller.error());
    return std::nullopt;
  }
  // Here the lookup succeeded but found no Authorization header, which is an error only for routes
  // that need a user.
  if (!*caller) {
    reply_error(res, 401, "Not authenticated");
    return std::nullopt;
  }
  return std::move(*caller);
}

// On true, `caller` may still be nullopt, meaning an anonymous request; on false it is left as it
// was.
bool identify_optional(Context& ctx, const httplib::Request& req, httplib::Response& res,
                       std::optional<db::UserRow>& caller) {
  auto found = identify(ctx, req);
  if (!found) {
    reply_error(res, 401, found.error());
    return false;
  }
  caller = std::move(*found);
  return true;
}

bool is_staff(const std::optional<db::UserRow>& caller) {
  return caller && (caller->role == "moderator" || caller->role == "admin");
}

std::optional<db::UserRow> require_role(Context& ctx, const httplib::Request& req, httplib::Response& res,
                                        std::initializer_list<std::string_view> roles, const char* refusal) {
  auto user = require_user(ctx, req, res);
  if (!user) return std::nullopt;
  // Roles have no ranking: an administrator passes only where "admin" is listed, and an empty list
  // refuses everyone.
  for (const auto role : roles) {
    if (user->role == role) return user;
  }
  reply_error(res, 403, refusal);
  return std::nullopt;
}

std::optional<db::UserRow> require_artist(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  return require_role(ctx, req, res, {"artist", "partner", "admin"}, "Artist role required");
}

std::optional<db::UserRow> require_admin(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  return require_role(ctx, req, res, {"admin"}, "Administrators only");
}

std::optional<db::UserRow> require_moderator(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  return require_role(ctx, req, res, {"moderator", "admin"}, "Moderator role required");
}

}  // namespace vantix::service::http
