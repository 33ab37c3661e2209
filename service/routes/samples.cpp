#include <algorithm>
#include <set>

#include "service/db/favorites.h"
#include "service/db/samples.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/musical_key.h"
#include "service/routes/handlers.h"

namespace vantix::service::routes {
namespace {

constexpr std::size_t kMaxQueryLength = 200;
constexpr std::size_t kMaxTagFilters = 50;
constexpr std::int64_t kMaxBpm = 1000;
constexpr std::int64_t kSuggestedTagCount = 12;
// Suggestions are drawn from the best matches only, which keeps them cheap on a large catalogue.
constexpr std::int64_t kSuggestionSampleSize = 500;
constexpr std::int64_t kDefaultSimilarLimit = 8;
constexpr std::int64_t kDefaultAutocompleteLimit = 10;
constexpr std::int64_t kMaxShortListLimit = 50;

std::string sample_id_of(const Request& req) { return req.matches[1]; }

}  // namespace

void search_samples(http::Context& ctx, const Request& req, Response& res) {
  std::optional<db::UserRow> caller;
  if (!http::identify_optional(ctx, req, res, caller)) return;
  const auto page = http::page_params(req);
  const auto q = http::text_param(req, "q", kMaxQueryLength);
  const auto tags = http::int_list_param(req, "tags", kMaxTagFilters);
  const auto bpm_min = http::int_param(req, "bpm_min", 0, kMaxBpm);
  const auto bpm_max = http::int_param(req, "bpm_max", 0, kMaxBpm);
  const auto key = http::text_param(req, "key", 8);
  const auto sample_type = http::text_param(req, "sample_type", 16);
  const auto pack_id = http::text_param(req, "pack_id", 64);
  for (const auto* error :
       {page ? nullptr : &page.error(), q ? nullptr : &q.error(), tags ? nullptr : &tags.error(),
        bpm_min ? nullptr : &bpm_min.error(), bpm_max ? nullptr : &bpm_max.error(), key ? nullptr : &key.error(),
        sample_type ? nullptr : &sample_type.error(), pack_id ? nullptr : &pack_id.error()}) {
    if (error) return http::reply_error(res, 422, *error);
  }
  db::SampleFilter filter;
  if (*q) filter.text_query = db::fts_prefix_query(**q);
  const std::set<std::int64_t> unique_tags(tags->begin(), tags->end());
  filter.tag_ids.assign(unique_tags.begin(), unique_tags.end());
  if (*bpm_min) filter.bpm_min = static_cast<double>(**bpm_min);
  if (*bpm_max) filter.bpm_max = static_cast<double>(**bpm_max);
  if (*key) {
    filter.key = normalize_key(**key);
    if (!filter.key) return http::reply_error(res, 422, "Invalid key");
  }
  if (*sample_type) {
    if (**sample_type != "loop" && **sample_type != "one_shot" && **sample_type != "preset") {
      return http::reply_error(res, 422, "Invalid sample_type");
    }
    filter.sample_type = **sample_type;
  }
  filter.pack_id = *pack_id;
  filter.include_unpublished = caller && caller->role == "admin";

  const auto matches = db::match_samples(ctx.db, filter, page->limit, page->offset(), kSuggestionSampleSize);
  if (*q && page->page == 1) {
    (void)db::record_event(ctx.db, "search", caller ? std::optional(caller->id) : std::nullopt, std::nullopt, **q,
                           ctx.now());
  }

  const http::Views views(ctx, http::request_origin(req), caller);
  auto body = http::page_envelope(
      *page, matches.total,
      views.samples(db::load_samples(ctx.db, matches.page, caller ? std::optional(caller->id) : std::nullopt)));
  body["suggested_tags"] = views.tags(db::suggest_tags(ctx.db, matches.best, filter.tag_ids, kSuggestedTagCount));
  http::reply_json(res, 200, body);
}

void autocomplete(http::Context& ctx, const Request& req, Response& res) {
  const auto q = http::text_param(req, "q", kMaxQueryLength);
  if (!q) return http::reply_error(res, 422, q.error());
  const auto limit = http::int_param(req, "limit", 1, kMaxShortListLimit);
  if (!limit) return http::reply_error(res, 422, limit.error());
  const auto count = limit->value_or(kDefaultAutocompleteLimit);
  const http::Views views(ctx, http::request_origin(req));
  nlohmann::json body = {{"tags", nlohmann::json::array()}, {"samples", nlohmann::json::array()}};
  if (*q) {
    body["tags"] = views.tags(db::tags_with_prefix(ctx.db, **q, count));
    if (const auto fts = db::fts_prefix_query(**q, "title")) {
      for (const auto& match : db::match_titles(ctx.db, *fts, count)) {
        body["samples"].push_back({{"id", match.id}, {"title", match.title}});
      }
    }
  }
  http::reply_json(res, 200, body);
}

void get_sample(http::Context& ctx, const Request& req, Response& res) {
  std::optional<db::UserRow> caller;
  if (!http::identify_optional(ctx, req, res, caller)) return;
  const auto sample = db::find_sample(ctx.db, sample_id_of(req), caller ? std::optional(caller->id) : std::nullopt);
  const bool visible =
      sample && ((sample->pack && sample->pack->moderation_status == "approved") || http::is_staff(caller) ||
                 (caller && sample->pack && sample->pack->owner_id == caller->id));
  if (!visible) return http::reply_error(res, 404, "Sample not found");
  http::reply_json(res, 200, http::Views(ctx, http::request_origin(req), caller).sample(*sample));
}

void similar_samples(http::Context& ctx, const Request& req, Response& res) {
  std::optional<db::UserRow> caller;
  if (!http::identify_optional(ctx, req, res, caller)) return;
  const auto limit = http::int_param(req, "limit", 1, kMaxShortListLimit);
  if (!limit) return http::reply_error(res, 422, limit.error());
  const auto user_id = caller ? std::optional(caller->id) : std::nullopt;
  const auto sample = db::find_sample(ctx.db, sample_id_of(req), user_id);
  if (!sample) return http::reply_error(res, 404, "Sample not found");
  const auto seqs = db::similar_sample_seqs(ctx.db, *sample, caller && caller->role == "admin",
                                            limit->value_or(kDefaultSimilarLimit));
  const http::Views views(ctx, http::request_origin(req), caller);
  http::reply_json(res, 200, {{"items", views.samples(db::load_samples(ctx.db, seqs, user_id))}});
}

}  // namespace vantix::service::routes
