/*
 * Serves the catalogue of published packs and the page of a single pack. Search needs no caller
 * and reads published packs only. A single pack may also be opened before it is approved, but only
 * by staff or its owner, so get_pack identifies the caller first if there is one.
 */
#include "service/db/packs.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/routes/handlers.h"

namespace vantix::service::routes {
namespace {
constexpr std::size_t kMaxQueryLength = 200;
}

void search_packs(http::Context& ctx, const Request& req, Response& res) {
  const auto page = http::page_params(req);
  if (!page) return http::reply_error(res, 422, page.error());
  const auto q = http::text_param(req, "q", kMaxQueryLength);
  if (!q) return http::reply_error(res, 422, q.error());
  const http::Views views(ctx, http::request_origin(req));
  auto items = nlohmann::json::array();
  // The listing and the count below take the same query, so the total belongs to the pages shown.
  for (const auto& pack : db::list_published_packs(ctx.db, *q, page->limit, page->offset())) {
    items.push_back(views.pack(pack));
  }
  http::reply_json(res, 200, http::page_envelope(*page, db::count_published_packs(ctx.db, *q), std::move(items)));
}

void get_pack(http::Context& ctx, const Request& req, Response& res) {
  std::optional<db::UserRow> caller;
  // False means an answer was already written. An anonymous caller is no failure: `caller` just
  // stays empty and sees approved packs only.
  if (!http::identify_optional(ctx, req, res, caller)) return;
  const auto pack = db::find_pack(ctx.db, req.matches[1]);
  // The leading test of `pack` guards the dereferences after it. A hidden pack ends in the same
  // 404 as a missing one, so its existence is not revealed.
  const bool visible = pack && (pack->moderation_status == "approved" || http::is_staff(caller) ||
                                (caller && pack->owner_id == caller->id));
  if (!visible) return http::reply_error(res, 404, "Pack not found");
  http::reply_json(res, 200, http::Views(ctx, http::request_origin(req)).pack(*pack));
}

}  // namespace vantix::service::routes
