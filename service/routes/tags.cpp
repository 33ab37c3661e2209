/*
 * Answers the tag listing and the lookup of several tags by id. Both handlers check their
 * parameters, query the tag tables and turn the rows into JSON through Views, without identifying
 * a caller.
 */
#include <set>

#include "service/db/tags.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/routes/handlers.h"

namespace vantix::service::routes {
namespace {
constexpr std::size_t kMaxTagQueryLength = 100;
constexpr std::size_t kMaxBatchIds = 200;
}  // namespace

void list_tags(http::Context& ctx, const Request& req, Response& res) {
  const auto page = http::page_params(req);
  if (!page) return http::reply_error(res, 422, page.error());
  const auto q = http::text_param(req, "q", kMaxTagQueryLength);
  if (!q) return http::reply_error(res, 422, q.error());
  const http::Views views(ctx, http::request_origin(req));
  // The count and the page use the same query text, so the total matches the filtered list rather
  // than all tags.
  http::reply_json(res, 200,
                   http::page_envelope(*page, db::count_tags(ctx.db, *q),
                                       views.tags(db::list_tags(ctx.db, *q, page->limit, page->offset()))));
}

void tags_batch(http::Context& ctx, const Request& req, Response& res) {
  const auto ids = http::int_list_param(req, "ids", kMaxBatchIds);
  if (!ids) return http::reply_error(res, 422, ids.error());
  // Removes repeated ids, so 4,4,7 asks the database for 4 and 7 only.
  const std::set<std::int64_t> unique(ids->begin(), ids->end());
  const http::Views views(ctx, http::request_origin(req));
  http::reply_json(res, 200, {{"items", views.tags(db::tags_by_ids(ctx.db, {unique.begin(), unique.end()}))}});
}

}  // namespace vantix::service::routes
