/*
 * Holds the checks and the reply that routes for an author's own pack share. find_own_pack settles
 * ownership and require_editable settles the status; both answer on failure, so a caller must
 * return without writing another reply. reply_own_pack then renders the pack with its samples,
 * typically as the last step after a change.
 */
#include "service/routes/own_pack.h"

#include "service/db/samples.h"
#include "service/http/reply.h"
#include "service/http/views.h"

namespace vantix::service::routes {
namespace {
// Far above any real pack; the author's page shows every sample at once.
constexpr std::int64_t kMaxPackSamples = 10000;
}  // namespace

std::optional<db::PackRow> find_own_pack(http::Context& ctx, const db::UserRow& author, const std::string& pack_id,
                                         Response& res) {
  auto pack = db::find_pack(ctx.db, pack_id);
  // owner_id may be empty, and an empty optional never equals an id, so a pack without an owner is
  // also answered as missing.
  if (!pack || pack->owner_id != author.id) {
    http::reply_error(res, 404, "Pack not found");
    return std::nullopt;
  }
  return pack;
}

bool is_editable(const db::PackRow& pack) {
  return pack.moderation_status == "draft" || pack.moderation_status == "rejected";
}

bool require_editable(const db::PackRow& pack, Response& res) {
  if (is_editable(pack)) return true;
  http::reply_error(res, 409, "Pack is " + pack.moderation_status + " and cannot be changed");
  return false;
}

void reply_own_pack(http::Context& ctx, const Request& req, Response& res, const std::string& pack_id, int status) {
  // The pack is read again by id, so a caller that has just saved a change replies with what is
  // stored and not with its own older row.
  const auto pack = db::find_pack(ctx.db, pack_id);
  // The owner's id selects the samples and the viewer below, so a pack without an owner cannot be
  // shown this way.
  if (!pack || !pack->owner_id) return http::reply_error(res, 404, "Pack not found");
  // Shown to its owner (or an administrator), who may always stream its samples.
  const auto owner = db::find_user(ctx.db, *pack->owner_id);
  const http::Views views(ctx, http::request_origin(req), owner);
  auto body = views.pack(*pack);
  const auto seqs = db::owner_sample_seqs(ctx.db, *pack->owner_id, pack->seq, kMaxPackSamples, 0);
  body["samples"] = views.samples(db::load_samples(ctx.db, seqs, pack->owner_id));
  http::reply_json(res, status, body);
}

}  // namespace vantix::service::routes
