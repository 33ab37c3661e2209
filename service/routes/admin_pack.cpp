/*
 * Looks up a pack for the admin handlers and writes the full pack reply that several of them end
 * with. The reply reads the pack from the database again, so it shows what was stored and not the
 * handler's own copy.
 */
#include "service/routes/admin_pack.h"

#include "service/db/samples.h"
#include "service/http/reply.h"
#include "service/http/views.h"

namespace vantix::service::routes {

std::optional<db::PackRow> admin_pack_of_path(http::Context& ctx, const Request& req, Response& res) {
  auto pack = db::find_pack(ctx.db, req.matches[1]);
  if (!pack) http::reply_error(res, 404, "Pack not found");
  return pack;
}

void reply_admin_pack(http::Context& ctx, const Request& req, Response& res, const std::string& pack_id,
                      const std::string& admin_id, int status) {
  const auto pack = db::find_pack(ctx.db, pack_id);
  // Also covers a pack that is gone by the time the reply is built.
  if (!pack) return http::reply_error(res, 404, "Pack not found");
  // The administrator's own view: gated samples carry their stream addresses.
  const http::Views views(ctx, http::request_origin(req), db::find_user(ctx.db, admin_id));
  auto body = views.pack(*pack);
  body["samples"] = views.samples(db::load_samples(ctx.db, db::pack_sample_seqs(ctx.db, pack->seq), admin_id));
  http::reply_json(res, status, body);
}

}  // namespace vantix::service::routes
