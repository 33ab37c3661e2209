#include <charconv>
#include <set>

#include "service/db/samples.h"
#include "service/db/tags.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/processing/enqueue.h"
#include "service/routes/handlers.h"
#include "service/routes/own_pack.h"

namespace vantix::service::routes {
namespace {

constexpr std::size_t kMaxSamplesPerCall = 500;
constexpr std::size_t kMaxIdLength = 64;

// The author's own samples named by `ids`; the error is a status and its text.
std::expected<std::vector<std::int64_t>, std::pair<int, std::string>> own_samples(http::Context& ctx,
                                                                                  const db::UserRow& author,
                                                                                  const db::PackRow& pack,
                                                                                  const nlohmann::json& ids) {
  if (!ids.is_array() || ids.empty() || ids.size() > kMaxSamplesPerCall) {
    return std::unexpected(std::pair{422, std::string("Invalid sample_ids")});
  }
  std::set<std::int64_t> seqs;
  for (const auto& id : ids) {
    if (!id.is_string() || id.get_ref<const std::string&>().size() > kMaxIdLength) {
      return std::unexpected(std::pair{422, std::string("Invalid sample_ids")});
    }
    const auto sample = db::find_sample(ctx.db, id.get<std::string>(), std::nullopt);
    if (!sample || sample->owner_id != author.id) {
      return std::unexpected(std::pair{404, "Sample not found: " + id.get<std::string>()});
    }
    // Taking a sample out of a published or waiting pack would change it behind the moderators' back.
    if (sample->pack && sample->pack->id != pack.id && sample->pack->moderation_status != "draft" &&
        sample->pack->moderation_status != "rejected") {
      return std::unexpected(std::pair{409, "Sample belongs to a " + sample->pack->moderation_status + " pack"});
    }
    seqs.insert(sample->seq);
  }
  return std::vector<std::int64_t>(seqs.begin(), seqs.end());
}

std::optional<db::TagRow> find_tag(http::Context& ctx, const std::string& text) {
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const auto tags = db::tags_by_ids(ctx.db, {id});
  if (tags.empty()) return std::nullopt;
  return tags.front();
}

// The caller's editable pack and the tag named by the path, or nullopt once answered.
std::optional<std::pair<db::PackRow, db::TagRow>> editable_pack_and_tag(http::Context& ctx, const Request& req,
                                                                        Response& res) {
  const auto author = http::require_artist(ctx, req, res);
  if (!author) return std::nullopt;
  auto pack = find_own_pack(ctx, *author, req.matches[1], res);
  if (!pack || !require_editable(*pack, res)) return std::nullopt;
  auto tag = find_tag(ctx, req.matches[2]);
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
  const auto seqs = own_samples(ctx, *author, *pack, (*body)["sample_ids"]);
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
  db::Transaction transaction(ctx.db);
  for (const auto& sample : db::load_samples(ctx.db, seqs, std::nullopt)) {
    const processing::SampleJob job{
        .sample_id = sample.id, .tag = true, .tag_threshold = **threshold, .tag_pack_id = pack->id};
    if (!processing::enqueue(ctx.db, job)) return http::reply_error(res, 500, "Cannot queue the pack's samples");
  }
  if (!transaction.commit()) return http::reply_error(res, 500, "Cannot queue the pack's samples");
  http::reply_json(res, 202, {{"pack_id", pack->id}, {"global_thresh", **threshold}});
}

}  // namespace vantix::service::routes
