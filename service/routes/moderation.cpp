/*
 * Lets moderators page through the packs waiting for a decision and approve or reject one of them.
 * Each handler starts with require_moderator and returns without a reply of its own when that
 * yields nothing. Approving and rejecting differ only in what they read from the body; both then
 * hand over to decide(), which moves the pack out of "pending" and answers with its new state.
 */
#include "service/db/packs.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/routes/handlers.h"
#include "service/time_text.h"

namespace vantix::service::routes {
namespace {

constexpr std::size_t kMaxQueryLength = 200;
constexpr std::size_t kMaxReasonLength = 2000;
constexpr std::int64_t kDefaultPageSize = 50;

// The decision's body: an object, or nothing at all.
std::expected<nlohmann::json, std::string> decision_body(const Request& req) {
  // An approval, or a rejection without a reason, may come with no body at all, so emptiness is
  // turned into {} before the JSON parser could refuse it.
  if (req.body.empty()) return nlohmann::json::object();
  return http::json_object_body(req);
}

void decide(http::Context& ctx, const Request& req, Response& res, const db::UserRow& moderator,
            const std::string& status, const std::optional<std::string>& reason) {
  const auto pack = db::find_pack(ctx.db, req.matches[1]);
  if (!pack) return http::reply_error(res, 404, "Pack not found");
  // The `from` list makes the change conditional on the pack still being pending, so of two
  // decisions on one pack only the first takes effect. The result has two levels: no value is a
  // failed write (500), a value of false is a status that did not match (409).
  const auto changed = db::change_moderation_status(ctx.db, pack->seq,
                                                    {.to = status,
                                                     .from = {"pending"},
                                                     .rejection_reason = reason,
                                                     .reviewer_id = moderator.id,
                                                     .at = iso8601(ctx.now())});
  if (!changed) return http::reply_error(res, 500, "Cannot save the decision");
  if (!*changed) return http::reply_error(res, 409, "Pack is " + pack->moderation_status + ", not pending");
  // `pack` was read before the change and still carries the old status, so the reply is built from
  // a fresh read.
  http::reply_json(res, 200, http::Views(ctx, http::request_origin(req)).pack(*db::find_pack(ctx.db, pack->id)));
}

}  // namespace

void moderation_queue(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_moderator(ctx, req, res)) return;
  const auto page = http::page_params(req, kDefaultPageSize);
  if (!page) return http::reply_error(res, 422, page.error());
  const auto q = http::text_param(req, "q", kMaxQueryLength);
  if (!q) return http::reply_error(res, 422, q.error());
  // Oldest first: packs are reviewed in the order authors sent them.
  const db::PackFilter filter{.moderation_status = "pending", .text = *q, .oldest_first = true};
  const http::Views views(ctx, http::request_origin(req));
  auto items = nlohmann::json::array();
  // The same filter goes to the listing and to the count below, which keeps the total in step with
  // the pages.
  for (const auto& pack : db::list_packs(ctx.db, filter, page->limit, page->offset()))
    items.push_back(views.pack(pack));
  http::reply_json(res, 200, http::page_envelope(*page, db::count_packs(ctx.db, filter), std::move(items)));
}

void approve_pack(http::Context& ctx, const Request& req, Response& res) {
  const auto moderator = http::require_moderator(ctx, req, res);
  if (!moderator) return;
  // Nothing in the body is used for an approval, but one that is present must still be a JSON
  // object, or the answer is 400 and the pack stays pending.
  if (const auto body = decision_body(req); !body) return http::reply_error(res, 400, body.error());
  decide(ctx, req, res, *moderator, "approved", std::nullopt);
}

void reject_pack(http::Context& ctx, const Request& req, Response& res) {
  const auto moderator = http::require_moderator(ctx, req, res);
  if (!moderator) return;
  const auto body = decision_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  // There are two layers here: the outer one fails on an unusable value, the inner optional is
  // empty when no reason was given. Only the first is refused; a rejection without a reason is
  // allowed.
  const auto reason = http::string_field(*body, "reason", kMaxReasonLength);
  if (!reason) return http::reply_error(res, 422, reason.error());
  // Kept as the moderator typed it; only a reason of nothing but spaces is no reason.
  const bool blank = *reason && http::trim(**reason).empty();
  // A reason of "   " is stored as none, while " too quiet " keeps its outer spaces, because trim
  // is used for the test and not for the value.
  decide(ctx, req, res, *moderator, "rejected", blank ? std::nullopt : *reason);
}

}  // namespace vantix::service::routes
