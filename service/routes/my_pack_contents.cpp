#include "service/db/samples.h"
#include "service/db/tags.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/routes/handlers.h"
#include "service/routes/own_pack.h"
#include "service/routes/pack_contents.h"

namespace vantix::service::routes {
namespace {

// The caller's editable pack and the tag named by the path, or nullopt once answered.
std::optional<std::pair<db::PackRow, db::TagRow>> editable_pack_and_tag(http::Context& ctx, const Request& req,
                                                                        Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return std::nullopt;
  auto pack = find_own_pack(ctx, *author, req.matches[1], res);
  if (!pack || !require_editable(*pack, res)) return std::nullopt;
  auto tag = tag_of_path(ctx, req.matches[2]);
  if (!tag) {
    http::reply_error(res, 404, "Tag not found");
    return std::nullopt;
  }
  return std::pair{std::move(*pack), std::move(*tag)};
}

}  // namespace

void add_my_pack_samples(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  const auto pack = find_own_pack(ctx, *author, req.matches[1], res);
  if (!pack || !require_editable(*pack, res)) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  if (!body->contains("sample_ids")) return http::reply_error(res, 422, "Missing sample_ids");
  const auto seqs = samples_to_attach(ctx, *pack, (*body)["sample_ids"], &*author);
  if (!seqs) return http::reply_error(res, seqs.error().first, seqs.error().second);
  if (!db::move_samples_to_pack(ctx.db, *seqs, pack->seq)) return http::reply_error(res, 500, "Cannot add the samples");
  reply_own_pack(ctx, req, res, pack->id);
}

void add_my_pack_tag(http::Context& ctx, const Request& req, Response& res) {
  const auto target = editable_pack_and_tag(ctx, req, res);
  if (!target) return;
  const auto& [pack, tag] = *target;
  if (!db::add_pack_tag(ctx.db, pack.seq, tag.id)) return http::reply_error(res, 500, "Cannot add the tag");
  http::reply_json(res, 200, http::Views(ctx, http::request_origin(req)).tag(tag));
}

void remove_my_pack_tag(http::Context& ctx, const Request& req, Response& res) {
  const auto target = editable_pack_and_tag(ctx, req, res);
  if (!target) return;
  const auto& [pack, tag] = *target;
  if (!db::remove_pack_tag(ctx.db, pack.seq, tag.id)) return http::reply_error(res, 500, "Cannot remove the tag");
  http::reply_no_content(res);
}

void recalculate_my_pack_tags(http::Context& ctx, const Request& req, Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return;
  const auto pack = find_own_pack(ctx, *author, req.matches[1], res);
  if (!pack || !require_editable(*pack, res)) return;
  const auto threshold = http::number_param(req, "global_thresh", 0, 1);
  if (!threshold) return http::reply_error(res, 422, threshold.error());
  if (!*threshold) return http::reply_error(res, 422, "Missing global_thresh");
  const auto seqs =
      db::owner_sample_seqs(ctx.db, author->id, pack->seq, db::count_owner_samples(ctx.db, author->id, pack->seq), 0);
  if (auto queued = queue_tag_recalculation(ctx, *pack, seqs, **threshold); !queued) {
    return http::reply_error(res, 500, queued.error());
  }
  http::reply_json(res, 202, {{"pack_id", pack->id}, {"global_thresh", **threshold}});
}

}  // namespace vantix::service::routes
