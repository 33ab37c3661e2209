/*
 * Lets administrators list, create, read, edit, delete and reassign packs, and get an upload
 * address for a cover. Each handler checks the administrator before anything else and returns as
 * soon as a step has failed and been answered. Creating and editing validate the whole body before
 * the first write, and the handlers that change a pack, apart from deletion, finish by sending it
 * as now stored. Status values from the query and from the body are checked against one shared
 * list.
 */
#include <algorithm>
#include <array>

#include "service/db/pack_edits.h"
#include "service/db/packs.h"
#include "service/db/users.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/ids.h"
#include "service/routes/admin_pack.h"
#include "service/routes/handlers.h"
#include "service/routes/new_owner.h"
#include "service/routes/pack_fields.h"
#include "service/routes/upload_key.h"
#include "service/time_text.h"

namespace vantix::service::routes {
namespace {

constexpr std::size_t kMaxQueryLength = 200;
constexpr std::array<std::string_view, 4> kStatuses = {"draft", "pending", "approved", "rejected"};

bool is_moderation_status(std::string_view text) {
  return std::find(kStatuses.begin(), kStatuses.end(), text) != kStatuses.end();
}

// The `moderation_status` of the body, if any; the error is the 422 text.
std::expected<std::optional<std::string>, std::string> status_of(const nlohmann::json& body) {
  // Absent means no change. Once the key is present it must hold a known status, so an empty
  // optional from string_field is refused too.
  if (!body.contains("moderation_status")) return std::nullopt;
  const auto status = http::string_field(body, "moderation_status", 16);
  if (!status || !*status || !is_moderation_status(**status)) return std::unexpected("Invalid moderation_status");
  return *status;
}

}  // namespace

void admin_list_packs(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto page = http::page_params(req);
  if (!page) return http::reply_error(res, 422, page.error());
  const auto q = http::text_param(req, "q", kMaxQueryLength);
  if (!q) return http::reply_error(res, 422, q.error());
  const auto status = http::text_param(req, "moderation_status", 16);
  // Unlike in a body, an empty optional is fine here and leaves the status filter unset.
  if (!status || (*status && !is_moderation_status(**status))) {
    return http::reply_error(res, 422, "Invalid moderation_status");
  }
  const db::PackFilter filter{.moderation_status = *status, .text = *q};
  const http::Views views(ctx, http::request_origin(req));
  auto items = nlohmann::json::array();
  for (const auto& pack : db::list_packs(ctx.db, filter, page->limit, page->offset()))
    items.push_back(views.pack(pack));
  // The count uses the same filter but no limit or offset, so the total covers all pages and not
  // just this one.
  http::reply_json(res, 200, http::page_envelope(*page, db::count_packs(ctx.db, filter), std::move(items)));
}

void admin_create_pack(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  if (!body->contains("title")) return http::reply_error(res, 422, "Missing title");
  // Left out or true makes the pack a draft; false makes it approved at once, with no pending step
  // between.
  const auto draft = http::bool_field(*body, "create_as_draft");
  if (!draft) return http::reply_error(res, 422, draft.error());
  // A pack is published only when asked for in so many words.
  db::PackRow pack{.id = new_id(),
                   .owner_id = admin->id,
                   .moderation_status = draft->value_or(true) ? "draft" : "approved",
                   .created_at = iso8601(ctx.now())};
  if (auto ok = apply_pack_fields(ctx, *admin, *body, pack); !ok) return http::reply_error(res, 422, ok.error());
  if (!db::insert_pack(ctx.db, pack)) return http::reply_error(res, 500, "Cannot save the pack");
  reply_admin_pack(ctx, req, res, pack.id, admin->id, 201);
}

void admin_get_pack(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  if (const auto pack = admin_pack_of_path(ctx, req, res)) reply_admin_pack(ctx, req, res, pack->id, admin->id);
}

void admin_update_pack(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  auto pack = admin_pack_of_path(ctx, req, res);
  if (!pack) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  const auto status = status_of(*body);
  if (!status) return http::reply_error(res, 422, status.error());
  // Changes pack in place, so the update below stores the old row with the body's fields laid over
  // it.
  if (auto ok = apply_pack_fields(ctx, *admin, *body, *pack); !ok) return http::reply_error(res, 422, ok.error());
  // Fields and status are saved in one transaction, so an edit whose status change fails isn't
  // committed in half.
  auto transaction = db::Transaction::begin(ctx.db);
  // Also guards the commit below: if begin failed, saved is false and transaction is never
  // dereferenced.
  bool saved = transaction && db::update_pack_fields(ctx.db, *pack).has_value();
  // Asking for the status that the pack already has is no change: sending "approved" for an
  // approved pack updates its fields and records no new reviewer or time here.
  if (saved && *status && **status != pack->moderation_status) {
    // The current status is given as the only one to move from, and a rejection reason goes along
    // only when the target is "rejected".
    const db::ModerationChange change{
        .to = **status,
        .from = {pack->moderation_status},
        .rejection_reason = **status == "rejected" ? pack->rejection_reason : std::nullopt,
        .reviewer_id = admin->id,
        .at = iso8601(ctx.now())};
    // An error and a false result both count as not saved and end in the 500 below.
    saved = db::change_moderation_status(ctx.db, pack->seq, change).value_or(false);
  }
  if (!saved || !transaction->commit()) return http::reply_error(res, 500, "Cannot save the pack");
  reply_admin_pack(ctx, req, res, pack->id, admin->id);
}

void admin_delete_pack(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto pack = admin_pack_of_path(ctx, req, res);
  if (!pack) return;
  if (!db::delete_pack(ctx.db, pack->seq)) return http::reply_error(res, 500, "Cannot delete the pack");
  http::reply_no_content(res);
}

void admin_change_pack_author(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  const auto pack = admin_pack_of_path(ctx, req, res);
  if (!pack) return;
  const auto user_id = new_owner_of_body(ctx, req, res);
  if (!user_id) return;
  if (!db::set_pack_owner(ctx.db, pack->seq, *user_id)) return http::reply_error(res, 500, "Cannot save the pack");
  reply_admin_pack(ctx, req, res, pack->id, admin->id);
}

void admin_pack_cover_upload_url(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  // The pack is looked up only to answer 404 for an unknown one; the key is made from the
  // administrator's id and not the pack's.
  if (!admin || !admin_pack_of_path(ctx, req, res)) return;
  reply_upload_address(ctx, req, res, new_upload_key(kCovers, admin->id), kMaxImageBytes, kImageTypes);
}

}  // namespace vantix::service::routes
