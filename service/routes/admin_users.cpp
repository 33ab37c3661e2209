/*
 * Lets administrators page through the accounts and change an account's role or active flag. The
 * edit handler finishes its checks before its first write, so a 4xx answer leaves the account as
 * it was. The two values are then saved by separate calls, and the reply is built from a fresh
 * read of the row.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "service/db/users.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/routes/handlers.h"

namespace vantix::service::routes {
namespace {
constexpr std::size_t kMaxUserQueryLength = 200;
constexpr std::array<std::string_view, 5> kRoles = {"user", "artist", "moderator", "partner", "admin"};
}  // namespace

void list_users(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto page = http::page_params(req);
  if (!page) return http::reply_error(res, 422, page.error());
  const auto q = http::text_param(req, "q", kMaxUserQueryLength);
  if (!q) return http::reply_error(res, 422, q.error());
  const http::Views views(ctx, http::request_origin(req));
  auto items = nlohmann::json::array();
  // The same filter goes to the list and to the count below, so the total in the envelope belongs
  // to the items shown.
  for (const auto& user : db::list_users(ctx.db, *q, page->limit, page->offset())) items.push_back(views.user(user));
  http::reply_json(res, 200, http::page_envelope(*page, db::count_users(ctx.db, *q), std::move(items)));
}

void update_user(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  const std::string user_id = req.matches[1];
  const auto user = db::find_user(ctx.db, user_id);
  if (!user) return http::reply_error(res, 404, "User not found");
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  const auto role = http::string_field(*body, "role", 16);
  // An absent role passes this test; only a badly typed one or one outside kRoles is refused. The
  // order matters, as *role may be read only once the outer result is known to be good.
  if (!role || (*role && std::find(kRoles.begin(), kRoles.end(), **role) == kRoles.end())) {
    return http::reply_error(res, 422, "Invalid role");
  }
  // Empty means leave the flag alone, which a plain bool could not tell apart from false, a ban.
  std::optional<bool> is_active;
  if (const auto it = body->find("is_active"); it != body->end() && !it->is_null()) {
    if (!it->is_boolean()) return http::reply_error(res, 422, "Invalid is_active");
    is_active = it->get<bool>();
  }
  // A null counts as absent, so a body of {"is_active": null} ends here.
  if (!*role && !is_active) return http::reply_error(res, 422, "Nothing to change");
  // An administrator who demoted or banned themselves would lock the last way back out.
  if (user->id == admin->id && ((*role && **role != "admin") || (is_active && !*is_active))) {
    return http::reply_error(res, 409, "You cannot demote or ban your own account");
  }
  if (*role && !db::update_role(ctx.db, user->id, **role)) return http::reply_error(res, 500, "Cannot save the user");
  if (is_active && !db::update_active(ctx.db, user->id, *is_active)) {
    return http::reply_error(res, 500, "Cannot save the user");
  }
  // Read again because the earlier copy still holds the values from before the update.
  http::reply_json(res, 200, http::Views(ctx, http::request_origin(req)).user(*db::find_user(ctx.db, user->id)));
}

}  // namespace vantix::service::routes
