#pragma once

#include <httplib.h>

#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "service/db/users.h"
#include "service/http/context.h"

namespace vantix::service::http {

enum class Access { anyone, signed_in };

// The user behind the request's bearer token. No Authorization header gives
// nullopt; a bad or expired token, or a disabled account, gives the 401 text.
std::expected<std::optional<db::UserRow>, std::string> identify(Context& ctx, const httplib::Request& req);

// identify() for routes that need a user: answers 401 itself and returns nullopt.
std::optional<db::UserRow> require_user(Context& ctx, const httplib::Request& req, httplib::Response& res);

// identify() for routes open to anyone: answers 401 for a bad token and returns false.
bool identify_optional(Context& ctx, const httplib::Request& req, httplib::Response& res,
                       std::optional<db::UserRow>& caller);

bool is_staff(const std::optional<db::UserRow>& caller);  // moderator or admin

// require_user() that also answers 403 unless the user holds the administrator role.
std::optional<db::UserRow> require_admin(Context& ctx, const httplib::Request& req, httplib::Response& res);
// require_user() that also answers 403 with `refusal` unless the user has one of `roles`.
std::optional<db::UserRow> require_role(Context& ctx, const httplib::Request& req, httplib::Response& res,
                                        std::initializer_list<std::string_view> roles, const char* refusal);
// Authors keep packs: artists, partners and administrators.
std::optional<db::UserRow> require_artist(Context& ctx, const httplib::Request& req, httplib::Response& res);
std::optional<db::UserRow> require_moderator(Context& ctx, const httplib::Request& req, httplib::Response& res);

}  // namespace vantix::service::http
