/*
 * Carries out changes to a pack's samples and tags once the caller has settled which pack may be
 * changed. Attaching checks every listed sample before moving them in one call, and its inner
 * steps return a Refusal that attach_samples_of_body alone turns into an answer. Tags are added or
 * removed directly, whereas recalculation only queues one job per sample, in a single transaction,
 * and answers before the tags are computed.
 */
#include "service/routes/pack_contents.h"

#include <expected>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "service/db/samples.h"
#include "service/db/tags.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/processing/enqueue.h"
#include "service/routes/tag_of_path.h"

namespace vantix::service::routes {
namespace {
constexpr std::size_t kMaxSamplesPerCall = 500;
constexpr std::size_t kMaxIdLength = 64;

// An error answer: its status and its `detail` text.
using Refusal = std::pair<int, std::string>;

// Accepts the same statuses as is_editable, but takes the bare text so that it can test the pack a
// sample currently sits in.
bool is_open_to_authors(const std::string& moderation_status) {
  return moderation_status == "draft" || moderation_status == "rejected";
}

// Resolves the ids to row numbers without changing anything, so the first bad id refuses the whole
// list. A null `author` stands for an administrator and skips the ownership and status checks. A
// sample already in the target pack passes whatever that pack's status.
std::expected<std::vector<std::int64_t>, Refusal> samples_to_attach(http::Context& ctx, const db::PackRow& pack,
                                                                    const nlohmann::json& ids,
                                                                    const db::UserRow* author) {
  if (!ids.is_array() || ids.empty() || ids.size() > kMaxSamplesPerCall) {
    return std::unexpected(Refusal{422, "Invalid sample_ids"});
  }
  // The set drops repeated samples and sorts the rest: ids that resolve to 7, 3 and 7 come out as
  // 3 and 7. The size limit above counts entries before this, repeats included.
  std::set<std::int64_t> seqs;
  for (const auto& id : ids) {
    // The type must be tested first, since get_ref throws when the value is not a string.
    if (!id.is_string() || id.get_ref<const std::string&>().size() > kMaxIdLength) {
      return std::unexpected(Refusal{422, "Invalid sample_ids"});
    }
    const auto sample = db::find_sample(ctx.db, id.get<std::string>(), std::nullopt);
    // Another author's sample gets the same 404 as one that does not exist, so the answer does not
    // reveal which ids are taken.
    if (!sample || (author && sample->owner_id != author->id)) {
      return std::unexpected(Refusal{404, "Sample not found: " + id.get<std::string>()});
    }
    // Taking a sample out of a published or waiting pack would change it behind the moderators' back.
    if (author && sample->pack && sample->pack->id != pack.id && !is_open_to_authors(sample->pack->moderation_status)) {
      return std::unexpected(Refusal{409, "Sample belongs to a " + sample->pack->moderation_status + " pack"});
    }
    seqs.insert(sample->seq);
  }
  return std::vector<std::int64_t>(seqs.begin(), seqs.end());
}

std::expected<void, Refusal> attach_samples(http::Context& ctx, const Request& req, const db::PackRow& pack,
                                            const db::UserRow* author) {
  const auto body = http::json_object_body(req);
  if (!body) return std::unexpected(Refusal{400, body.error()});
  if (!body->contains("sample_ids")) return std::unexpected(Refusal{422, "Missing sample_ids"});
  const auto seqs = samples_to_attach(ctx, pack, (*body)["sample_ids"], author);
  if (!seqs) return std::unexpected(seqs.error());
  if (!db::move_samples_to_pack(ctx.db, *seqs, pack.seq))
    return std::unexpected(Refusal{500, "Cannot add the samples"});
  return {};
}

bool queue_tag_recalculation(http::Context& ctx, const db::PackRow& pack, const std::vector<std::int64_t>& sample_seqs,
                             double threshold) {
  // Jobs are queued inside one transaction. Any early return leaves before commit(), so a failure
  // on the third sample does not leave the first two queued.
  auto transaction = db::Transaction::begin(ctx.db);
  if (!transaction) return false;
  for (const auto& sample : db::load_samples(ctx.db, sample_seqs, std::nullopt)) {
    const processing::SampleJob job{
        .sample_id = sample.id, .tag = true, .tag_threshold = threshold, .tag_pack_id = pack.id};
    if (!processing::enqueue(ctx.db, job)) return false;
  }
  return transaction->commit().has_value();
}
}  // namespace

bool attach_samples_of_body(http::Context& ctx, const Request& req, Response& res, const db::PackRow& pack,
                            const db::UserRow* author) {
  const auto attached = attach_samples(ctx, req, pack, author);
  if (!attached) http::reply_error(res, attached.error().first, attached.error().second);
  return attached.has_value();
}

void add_tag_of_path(http::Context& ctx, const Request& req, Response& res, const db::PackRow& pack) {
  // The second path part names the tag; the first was used by the caller to find `pack`.
  // tag_of_path has answered when it returns nothing.
  const auto tag = tag_of_path(ctx, req.matches[2], res);
  if (!tag) return;
  if (!db::add_pack_tag(ctx.db, pack.seq, tag->id)) return http::reply_error(res, 500, "Cannot add the tag");
  http::reply_json(res, 200, http::Views(ctx, http::request_origin(req)).tag(*tag));
}

void remove_tag_of_path(http::Context& ctx, const Request& req, Response& res, const db::PackRow& pack) {
  const auto tag = tag_of_path(ctx, req.matches[2], res);
  if (!tag) return;
  if (!db::remove_pack_tag(ctx.db, pack.seq, tag->id)) return http::reply_error(res, 500, "Cannot remove the tag");
  http::reply_no_content(res);
}

void recalculate_tags(http::Context& ctx, const Request& req, Response& res, const db::PackRow& pack,
                      const std::vector<std::int64_t>& sample_seqs) {
  const auto threshold = http::number_param(req, "global_thresh", 0, 1);
  if (!threshold) return http::reply_error(res, 422, threshold.error());
  // This tests whether the parameter was given, not its value: a threshold of 0 is present and
  // therefore accepted.
  if (!*threshold) return http::reply_error(res, 422, "Missing global_thresh");
  // An empty sample list queues nothing, commits and still leads to 202.
  if (!queue_tag_recalculation(ctx, pack, sample_seqs, **threshold)) {
    return http::reply_error(res, 500, "Cannot queue the pack's samples");
  }
  // 202 and not 200, because the samples are only queued at this point.
  http::reply_json(res, 202, {{"pack_id", pack.id}, {"global_thresh", **threshold}});
}

}  // namespace vantix::service::routes
