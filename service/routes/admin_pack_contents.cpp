#include "service/db/samples.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/routes/admin_pack.h"
#include "service/routes/handlers.h"
#include "service/routes/pack_contents.h"

namespace vantix::service::routes {
namespace {

// The pack and the tag named by the path, or nullopt once answered.
std::optional<std::pair<db::PackRow, db::TagRow>> pack_and_tag(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return std::nullopt;
  auto pack = admin_pack_of_path(ctx, req, res);
  if (!pack) return std::nullopt;
  auto tag = tag_of_path(ctx, req.matches[2]);
  if (!tag) {
    http::reply_error(res, 404, "Tag not found");
    return std::nullopt;
  }
  return std::pair{std::move(*pack), std::move(*tag)};
}

}  // namespace

void admin_add_pack_samples(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  const auto pack = admin_pack_of_path(ctx, req, res);
  if (!pack) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  if (!body->contains("sample_ids")) return http::reply_error(res, 422, "Missing sample_ids");
  const auto seqs = samples_to_attach(ctx, *pack, (*body)["sample_ids"], nullptr);
  if (!seqs) return http::reply_error(res, seqs.error().first, seqs.error().second);
  if (!db::move_samples_to_pack(ctx.db, *seqs, pack->seq)) return http::reply_error(res, 500, "Cannot add the samples");
  reply_admin_pack(ctx, req, res, pack->id, admin->id);
}

void admin_add_pack_tag(http::Context& ctx, const Request& req, Response& res) {
  const auto target = pack_and_tag(ctx, req, res);
  if (!target) return;
  const auto& [pack, tag] = *target;
  if (!db::add_pack_tag(ctx.db, pack.seq, tag.id)) return http::reply_error(res, 500, "Cannot add the tag");
  http::reply_json(res, 200, http::Views(ctx, http::request_origin(req)).tag(tag));
}

void admin_remove_pack_tag(http::Context& ctx, const Request& req, Response& res) {
  const auto target = pack_and_tag(ctx, req, res);
  if (!target) return;
  const auto& [pack, tag] = *target;
  if (!db::remove_pack_tag(ctx.db, pack.seq, tag.id)) return http::reply_error(res, 500, "Cannot remove the tag");
  http::reply_no_content(res);
}

void admin_recalculate_pack_tags(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto pack = admin_pack_of_path(ctx, req, res);
  if (!pack) return;
  const auto threshold = http::number_param(req, "global_thresh", 0, 1);
  if (!threshold) return http::reply_error(res, 422, threshold.error());
  if (!*threshold) return http::reply_error(res, 422, "Missing global_thresh");
  if (auto queued = queue_tag_recalculation(ctx, *pack, db::pack_sample_seqs(ctx.db, pack->seq), **threshold);
      !queued) {
    return http::reply_error(res, 500, queued.error());
  }
  http::reply_json(res, 202, {{"pack_id", pack->id}, {"global_thresh", **threshold}});
}

}  // namespace vantix::service::routes
