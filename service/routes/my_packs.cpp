/*
 * Serves an author's own packs from first draft to submission: listing, creating, reading,
 * editing, download counts, cover uploads and sending to moderation. Handlers for a single pack
 * resolve it with find_own_pack, and those that prepare or make changes also call
 * require_editable; both answer the refusal themselves, so the handler just returns. Body fields
 * go through apply_pack_fields onto a row in memory, which is saved only once all of them were
 * accepted.
 */
#include "service/db/packs.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/ids.h"
#include "service/routes/handlers.h"
#include "service/routes/own_pack.h"
#include "service/routes/pack_fields.h"
#include "service/routes/upload_key.h"
#include "service/time_text.h"

namespace vantix::service::routes {
namespace {

constexpr std::size_t kMaxQueryLength = 200;
constexpr std::int64_t kDefaultPageSize = 50;

}  // namespace

void list_my_packs(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  const auto page = http::page_params(req, kDefaultPageSize);
  if (!page) return http::reply_error(res, 422, page.error());
  const auto q = http::text_param(req, "q", kMaxQueryLength);
  if (!q) return http::reply_error(res, 422, q.error());
  // The filter names the owner but no moderation status, so drafts and rejected packs are listed
  // next to published ones.
  const db::PackFilter filter{.owner_id = author->id, .text = *q};
  const http::Views views(ctx, http::request_origin(req));
  auto items = nlohmann::json::array();
  for (const auto& pack : db::list_packs(ctx.db, filter, page->limit, page->offset()))
    items.push_back(views.pack(pack));
  http::reply_json(res, 200, http::page_envelope(*page, db::count_packs(ctx.db, filter), std::move(items)));
}

void create_my_pack(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  // apply_pack_fields skips fields that are absent, so this check alone makes the title mandatory
  // for a new pack. An update may leave it out and keep the old one.
  if (!body->contains("title")) return http::reply_error(res, 422, "Missing title");
  // Id, owner, status and creation time are fixed here. apply_pack_fields writes none of them, so
  // a body cannot create a pack that is already approved or belongs to someone else.
  db::PackRow pack{
      .id = new_id(), .owner_id = author->id, .moderation_status = "draft", .created_at = iso8601(ctx.now())};
  if (auto ok = apply_pack_fields(ctx, *author, *body, pack); !ok) return http::reply_error(res, 422, ok.error());
  if (!db::insert_pack(ctx.db, pack)) return http::reply_error(res, 500, "Cannot save the pack");
  reply_own_pack(ctx, req, res, pack.id, 201);
}

void get_my_pack(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  // No editable check: an author may read their pack in any status, including while it waits for
  // moderators.
  if (const auto pack = find_own_pack(ctx, *author, req.matches[1], res)) reply_own_pack(ctx, req, res, pack->id);
}

void update_my_pack(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  auto pack = find_own_pack(ctx, *author, req.matches[1], res);
  // The order matters: `pack` must be known to hold a value before it is dereferenced, and each of
  // the two calls has answered when it fails.
  if (!pack || !require_editable(*pack, res)) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  // This changes only the copy in `pack`. On an error some fields may already be overwritten in
  // it, which does no harm because the handler returns before the row is saved.
  if (auto ok = apply_pack_fields(ctx, *author, *body, *pack); !ok) return http::reply_error(res, 422, ok.error());
  if (!db::update_pack_fields(ctx.db, *pack)) return http::reply_error(res, 500, "Cannot save the pack");
  reply_own_pack(ctx, req, res, pack->id);
}

void my_pack_stats(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  if (const auto pack = find_own_pack(ctx, *author, req.matches[1], res)) {
    http::reply_json(res, 200, {{"total_downloads", db::count_pack_downloads(ctx.db, pack->seq)}});
  }
}

void my_pack_cover_upload_url(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  const auto pack = find_own_pack(ctx, *author, req.matches[1], res);
  if (!pack || !require_editable(*pack, res)) return;
  // The pack only decides whether an upload is allowed; the key is made for the author and is not
  // written to the pack here. The cover changes when a later update sends the key as cover_path.
  const auto key = new_upload_key(kCovers, author->id);
  reply_upload_address(ctx, req, res, key, kMaxImageBytes, kImageTypes);
}

void submit_my_pack(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  const auto pack = find_own_pack(ctx, *author, req.matches[1], res);
  if (!pack || !require_editable(*pack, res)) return;
  // The two `from` statuses are the ones is_editable accepts. They are tested again as part of the
  // change because the status may have moved since the row was read, for example through a second
  // submission; that case ends in the 409 below. The stored rejection reason is passed on with the
  // new status.
  const auto changed = db::change_moderation_status(ctx.db, pack->seq,
                                                    {.to = "pending",
                                                     .from = {"draft", "rejected"},
                                                     .rejection_reason = pack->rejection_reason,
                                                     .at = iso8601(ctx.now())});
  if (!changed) return http::reply_error(res, 500, "Cannot submit the pack");
  if (!*changed) return http::reply_error(res, 409, "Pack cannot be submitted");
  reply_own_pack(ctx, req, res, pack->id);
}

}  // namespace vantix::service::routes
