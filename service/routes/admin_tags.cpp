/*
 * Lets administrators list, create, edit, delete and restore tags, and page through their usage
 * counts. Creating and updating share one parser, which lays the body over an existing row, or
 * over an empty one for a new tag, and one check for names already in use. Both refuse in the same
 * order: malformed body, invalid field, name conflict, failed write. Categories come from one
 * fixed list, which the statistics filter is checked against as well.
 */
#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "service/db/tag_statistics.h"
#include "service/db/tags.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/routes/handlers.h"
#include "service/routes/tag_of_path.h"
#include "service/time_text.h"

namespace vantix::service::routes {
namespace {

constexpr std::size_t kMaxTagNameLength = 64;
constexpr std::size_t kMaxTagQueryLength = 100;
constexpr std::int64_t kDefaultStatisticsLimit = 50;
constexpr std::array<std::string_view, 5> kCategories = {"genre", "instrument", "mood", "character", "other"};

bool is_category(const std::string& value) {
  return std::find(kCategories.begin(), kCategories.end(), value) != kCategories.end();
}

// Name and category from the body; `current` supplies what an edit leaves out.
std::expected<db::TagRow, std::string> tag_from_body(const nlohmann::json& body, const db::TagRow& current) {
  // Starting from current lets an edit send just one of the two fields. The checks below run on
  // the merged row, so a blank name is refused even when the current one is fine.
  auto tag = current;
  const auto name = http::string_field(body, "name", kMaxTagNameLength);
  if (!name) return std::unexpected(name.error());
  if (*name) tag.name = http::trim(**name);
  if (tag.name.empty()) return std::unexpected("Invalid name");
  const auto category = http::string_field(body, "category", 16);
  if (!category) return std::unexpected(category.error());
  if (*category) tag.category = **category;
  if (!is_category(tag.category)) return std::unexpected("Invalid category");
  return tag;
}

bool name_taken(http::Context& ctx, const db::TagRow& tag) {
  const auto same = db::find_tag_by_name(ctx.db, tag.name);
  // A match on the tag's own id isn't a conflict, so an update that keeps the name passes.
  return same && same->id != tag.id;
}

}  // namespace

void list_admin_tags(http::Context& ctx, const Request& req, Response& res) {
  // The administrator check is all that this adds to list_tags, which writes the reply.
  if (http::require_admin(ctx, req, res)) list_tags(ctx, req, res);
}

void create_tag(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  // Tested here since tag_from_body treats absent fields as unchanged, which suits an update but
  // not a new tag.
  if (!body->contains("name")) return http::reply_error(res, 422, "Missing name");
  if (!body->contains("category")) return http::reply_error(res, 422, "Missing category");
  const auto tag = tag_from_body(*body, {});
  if (!tag) return http::reply_error(res, 422, tag.error());
  // Asked before the insert so that a duplicate is answered with 409 and not as a failed save.
  if (name_taken(ctx, *tag)) return http::reply_error(res, 409, "A tag with this name already exists");
  const auto id = db::insert_tag(ctx.db, tag->name, tag->category);
  if (!id) return http::reply_error(res, 500, "Cannot save the tag");
  // Read back by the new id, because the parsed tag was built from an empty row and doesn't carry
  // it.
  http::reply_json(res, 201, http::Views(ctx, http::request_origin(req)).tag(*db::find_tag(ctx.db, *id)));
}

void update_tag(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto current = tag_of_path(ctx, req.matches[1], res);
  if (!current) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  // The stored row is the base, so its id carries over and tells name_taken which tag to pass
  // over.
  const auto tag = tag_from_body(*body, *current);
  if (!tag) return http::reply_error(res, 422, tag.error());
  if (name_taken(ctx, *tag)) return http::reply_error(res, 409, "A tag with this name already exists");
  if (!db::update_tag(ctx.db, *tag)) return http::reply_error(res, 500, "Cannot save the tag");
  // The merged row is sent without another read; it holds both the new values and the kept ones.
  http::reply_json(res, 200, http::Views(ctx, http::request_origin(req)).tag(*tag));
}

void delete_tag(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto tag = tag_of_path(ctx, req.matches[1], res);
  if (!tag) return;
  if (!db::delete_tag(ctx.db, *tag, iso8601(ctx.now()))) return http::reply_error(res, 500, "Cannot delete the tag");
  http::reply_no_content(res);
}

void restore_deleted_tags(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto restored = db::restore_deleted_tags(ctx.db);
  if (!restored) return http::reply_error(res, 500, "Cannot restore the tags");
  http::reply_json(res, 200, {{"restored", *restored}});
}

void tag_statistics(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto page = http::page_params(req, kDefaultStatisticsLimit);
  if (!page) return http::reply_error(res, 422, page.error());
  db::TagStatisticsFilter filter;
  const auto q = http::text_param(req, "q", kMaxTagQueryLength);
  if (!q) return http::reply_error(res, 422, q.error());
  filter.text = *q;
  const auto category = http::text_param(req, "category", 16);
  // An absent category leaves the filter open, but a given one must be known.
  if (!category || (*category && !is_category(**category))) return http::reply_error(res, 422, "Invalid category");
  filter.category = *category;
  const auto sort = http::text_param(req, "sort", 16);
  if (!sort) return http::reply_error(res, 422, sort.error());
  // Set only when given, so that the filter's own default order stays in place otherwise.
  if (*sort) {
    if (std::none_of(std::begin(db::kTagStatisticsSorts), std::end(db::kTagStatisticsSorts),
                     [&](const char* known) { return **sort == known; })) {
      return http::reply_error(res, 422, "Invalid sort");
    }
    filter.sort = **sort;
  }
  // 0 is a valid value and differs from leaving the parameter out, which sets no bound.
  const auto max_approved = http::int_param(req, "max_approved", 0, std::numeric_limits<int>::max());
  if (!max_approved) return http::reply_error(res, 422, max_approved.error());
  filter.max_approved = *max_approved;

  const http::Views views(ctx, http::request_origin(req));
  auto items = nlohmann::json::array();
  for (const auto& row : db::tag_statistics(ctx.db, filter, page->limit, page->offset())) {
    auto item = views.tag(row.tag);
    item["approved_sample_count"] = row.approved_sample_count;
    item["total_sample_count"] = row.total_sample_count;
    items.push_back(std::move(item));
  }
  // Counts with the same filter but without limit and offset, so the total is for all pages.
  http::reply_json(res, 200, http::page_envelope(*page, db::count_tag_statistics(ctx.db, filter), std::move(items)));
}

}  // namespace vantix::service::routes
