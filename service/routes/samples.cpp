/*
 * Answers sample search, autocomplete, single lookups and similar-sample requests. A search checks
 * its parameters, builds a filter and asks listing_of for the ordered matches, which are shared
 * between requests through ctx.listings and tied to a catalogue version. Only the rows of the
 * requested page are then loaded, with the caller's id, so nothing personal enters the shared
 * listing. The other handlers query the database directly and keep nothing between requests.
 */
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
// Deeper pages are made afresh each time rather than kept.
constexpr std::int64_t kMaxKeptWindow = 5000;
constexpr std::int64_t kDefaultSimilarLimit = 8;
constexpr std::int64_t kDefaultAutocompleteLimit = 10;
constexpr std::int64_t kMaxShortListLimit = 50;

// Index 0 holds the whole path and index 1 the first group, so the route's pattern must capture
// the id first.
std::string sample_id_of(const Request& req) { return req.matches[1]; }

// Everything the listing depends on, so that equal keys mean equal listings.
std::string listing_key(const db::SampleFilter& filter) {
  // An absent value becomes JSON null, which keeps "no lower limit" apart from a limit of 0.
  const auto optional = [](const auto& value) { return value ? nlohmann::json(*value) : nlohmann::json(); };
  // Each field has a fixed position, so values cannot be mistaken for one another. With only tag 3
  // set, the text ends in [3],null,null,null,null,null,false]. A new filter field that affects
  // matches must be added here, or different searches would share one listing.
  return nlohmann::json::array({filter.words, filter.tag_ids, optional(filter.bpm_min), optional(filter.bpm_max),
                                optional(filter.key), optional(filter.sample_type), optional(filter.pack_id),
                                filter.include_unpublished})
      .dump();
}

// The listing of `filter` with at least its first `window` matches: kept from
// an earlier search while the catalogue has not changed, else made and kept.
std::shared_ptr<const search::Listing> listing_of(http::Context& ctx, const db::SampleFilter& filter,
                                                  std::int64_t window) {
  // Read before the matches: a listing is then never older than the version it is kept under.
  const auto version = db::catalogue_version(ctx.db);
  const auto key = listing_key(filter);
  if (auto kept = ctx.listings.find(key, version, window)) return kept;
  const auto catalogue_index = ctx.catalogue_index.at(version);
  // Always starts at offset 0, so a kept listing can serve any page inside its window. The best
  // matches, at most kSuggestionSampleSize of them, feed the tag suggestions.
  const auto matches = db::match_samples(ctx.db, filter, window, 0, kSuggestionSampleSize, catalogue_index.get());
  auto listing = std::make_shared<search::Listing>(
      search::Listing{.total = matches.total,
                      .seqs = matches.page,
                      .suggested_tags = db::suggest_tags(ctx.db, matches.best, filter.tag_ids, kSuggestedTagCount)});
  // Offset 4980 with limit 50 needs a window of 5030, which is over the limit, so that listing is
  // returned but not kept.
  if (window <= kMaxKeptWindow) ctx.listings.keep(key, version, window, listing);
  return listing;
}

}  // namespace

// Reads every parameter first and reports the first error in a fixed order. The caller may be
// anonymous.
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
  // A valid parameter contributes a null pointer, an invalid one the address of its message. Every
  // parameter must be listed, because the code below dereferences them all without checking again.
  for (const auto* error :
       {page ? nullptr : &page.error(), q ? nullptr : &q.error(), tags ? nullptr : &tags.error(),
        bpm_min ? nullptr : &bpm_min.error(), bpm_max ? nullptr : &bpm_max.error(), key ? nullptr : &key.error(),
        sample_type ? nullptr : &sample_type.error(), pack_id ? nullptr : &pack_id.error()}) {
    if (error) return http::reply_error(res, 422, *error);
  }
  db::SampleFilter filter;
  if (*q) filter.words = db::text_words(**q);
  // Sorts the ids and removes duplicates, so tags 5,3,5 and 3,5 lead to the same listing key.
  const std::set<std::int64_t> unique_tags(tags->begin(), tags->end());
  filter.tag_ids.assign(unique_tags.begin(), unique_tags.end());
  if (*bpm_min) filter.bpm_min = static_cast<double>(**bpm_min);
  if (*bpm_max) filter.bpm_max = static_cast<double>(**bpm_max);
  if (*key) {
    // Normalized before it enters the filter, so spellings that normalize alike share a listing.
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
  // Part of the listing key too, so a listing made for an admin is never handed to anyone else.
  filter.include_unpublished = caller && caller->role == "admin";

  const auto offset = page->offset();
  // Early pages share one window: offset 480 with limit 20 still needs 500, while offset 500 needs
  // 520 and may cause a new listing.
  const auto listing = listing_of(ctx, filter, std::max(offset + page->limit, kSuggestionSampleSize));
  // Counted on the first page only, so paging through results does not record the search again. A
  // failure to record it does not fail the search.
  if (*q && page->page == 1) {
    (void)db::record_event(ctx.db, "search", caller ? std::optional(caller->id) : std::nullopt, std::nullopt, **q,
                           ctx.now());
  }

  const http::Views views(ctx, http::request_origin(req), caller);
  const auto size = static_cast<std::int64_t>(listing->seqs.size());
  // Both ends are clamped to the number of matches. With 30 matches and limit 20, offset 20 shows
  // the last 10 and offset 40 gives an empty page instead of reading past the end.
  const std::vector<std::int64_t> shown(listing->seqs.begin() + std::min(offset, size),
                                        listing->seqs.begin() + std::min(offset + page->limit, size));
  auto body = http::page_envelope(
      *page, listing->total,
      views.samples(db::load_samples(ctx.db, shown, caller ? std::optional(caller->id) : std::nullopt)));
  body["suggested_tags"] = views.tags(listing->suggested_tags);
  http::reply_json(res, 200, body);
}

// Without a query it still answers 200, with both lists empty.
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
    // When no full-text query can be made from the words, only the tags are filled in.
    if (const auto fts = db::fts_prefix_query(db::text_words(**q), "title")) {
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
  // Visible if the pack is approved, the caller is staff, or the caller owns the pack. A sample in
  // no pack, as create_sample makes it, therefore passes only for staff. Hidden and missing
  // samples get the same 404.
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
  // The search needs the whole sample row, not just its id, and returns only sequence numbers; the
  // full rows are loaded below in one call.
  const auto seqs = db::similar_sample_seqs(ctx.db, *sample, caller && caller->role == "admin",
                                            limit->value_or(kDefaultSimilarLimit));
  const http::Views views(ctx, http::request_origin(req), caller);
  http::reply_json(res, 200, {{"items", views.samples(db::load_samples(ctx.db, seqs, user_id))}});
}

}  // namespace vantix::service::routes
