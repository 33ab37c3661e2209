/*
 * Handles the admin requests that add samples to a pack or change its tags. Each handler checks
 * the administrator first, then finds the pack, and only then hands over to the pack-content
 * helpers.
 */
#include "service/db/samples.h"
#include "service/http/caller.h"
#include "service/routes/admin_pack.h"
#include "service/routes/handlers.h"
#include "service/routes/pack_contents.h"

namespace vantix::service::routes {
namespace {

// The pack named by the path, or nullopt once answered.
std::optional<db::PackRow> admin_pack(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return std::nullopt;
  return admin_pack_of_path(ctx, req, res);
}

}  // namespace

void admin_add_pack_samples(http::Context& ctx, const Request& req, Response& res) {
  // Checked here and not through admin_pack because the reply needs the administrator's id, which
  // that helper drops.
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  const auto pack = admin_pack_of_path(ctx, req, res);
  if (pack && attach_samples_of_body(ctx, req, res, *pack, nullptr)) {
    // Runs after the attach, so the samples read back for the reply include the new ones.
    reply_admin_pack(ctx, req, res, pack->id, admin->id);
  }
}

void admin_add_pack_tag(http::Context& ctx, const Request& req, Response& res) {
  if (const auto pack = admin_pack(ctx, req, res)) add_tag_of_path(ctx, req, res, *pack);
}

void admin_remove_pack_tag(http::Context& ctx, const Request& req, Response& res) {
  if (const auto pack = admin_pack(ctx, req, res)) remove_tag_of_path(ctx, req, res, *pack);
}

void admin_recalculate_pack_tags(http::Context& ctx, const Request& req, Response& res) {
  if (const auto pack = admin_pack(ctx, req, res)) {
    recalculate_tags(ctx, req, res, *pack, db::pack_sample_seqs(ctx.db, pack->seq));
  }
}

}  // namespace vantix::service::routes
