/*
 * Reports to administrators how often samples were favorited, downloaded and searched for over
 * time, and which search queries were the most common. The three series share one routine and
 * differ only in the event kind passed to it, while all four requests take their time span from
 * the same function. Times are in whole seconds, and a period includes its start but not its end.
 */
#include <algorithm>

#include "service/db/statistics.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/routes/handlers.h"
#include "service/time_text.h"

namespace vantix::service::routes {
namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kDefaultDays = 30;
constexpr std::int64_t kDefaultTopQueries = 10;
constexpr std::int64_t kMaxTopQueries = 100;

struct Period {
  std::int64_t from = 0;
  std::int64_t to = 0;  // exclusive
};

// `from_ts` and `to_ts` as dates or date-times; a date as `to_ts` takes in that whole day.
// Without them: the last 30 days up to now.
std::expected<Period, std::string> period_of(http::Context& ctx, const Request& req) {
  const auto from_text = http::text_param(req, "from_ts", 32);
  if (!from_text) return std::unexpected(from_text.error());
  const auto to_text = http::text_param(req, "to_ts", 32);
  if (!to_text) return std::unexpected(to_text.error());
  // The extra second lets events of the current second in, as the end is exclusive.
  Period period{.from = 0, .to = ctx.now() + 1};
  if (*to_text) {
    const auto to = parse_utc(**to_text);
    if (!to) return std::unexpected("Invalid to_ts");
    // Ten characters is the length of a plain date, which parses to the start of its day; adding
    // 86,400 seconds moves the end to the next midnight. A date-time is used as the end itself.
    period.to = (*to_text)->size() == 10 ? *to + kDay : *to;
  }
  // Counted back from the end and not from now, so to_ts alone gives the 30 days (2,592,000
  // seconds) before it.
  period.from = period.to - kDefaultDays * kDay;
  if (*from_text) {
    const auto from = parse_utc(**from_text);
    if (!from) return std::unexpected("Invalid from_ts");
    period.from = *from;
  }
  // Refuses empty periods too. The same plain date for both is still valid, as it spans that whole
  // day.
  if (period.from >= period.to) return std::unexpected("from_ts must be before to_ts");
  return period;
}

void reply_series(http::Context& ctx, const Request& req, Response& res, const char* kind) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto period = period_of(ctx, req);
  if (!period) return http::reply_error(res, 422, period.error());
  const auto granularity = http::text_param(req, "granularity", 8);
  if (!granularity) return http::reply_error(res, 422, granularity.error());
  const std::string chosen = granularity->value_or("day");
  // Only a granularity from the database layer's own list gets through to event_series.
  if (std::none_of(std::begin(db::kGranularities), std::end(db::kGranularities),
                   [&](const char* known) { return chosen == known; })) {
    return http::reply_error(res, 422, "Invalid granularity");
  }
  // Compared as a string_view because == on two const char pointers would compare addresses.
  const bool searches = std::string_view(kind) == "search";
  auto items = nlohmann::json::array();
  for (const auto& row : db::event_series(ctx.db, kind, chosen, period->from, period->to)) {
    nlohmann::json item = {{"period_start", row.period_start}, {"count", row.count}};
    if (searches) item["distinct_queries"] = row.distinct_queries;
    items.push_back(std::move(item));
  }
  // to_ts echoes the exclusive end: a plain date comes back as midnight of the next day, and the
  // default as one second after now.
  http::reply_json(res, 200,
                   {{"items", std::move(items)},
                    {"granularity", chosen},
                    {"from_ts", iso8601(period->from)},
                    {"to_ts", iso8601(period->to)}});
}

}  // namespace

void favorite_stats(http::Context& ctx, const Request& req, Response& res) { reply_series(ctx, req, res, "favorite"); }

void download_stats(http::Context& ctx, const Request& req, Response& res) { reply_series(ctx, req, res, "download"); }

void search_stats(http::Context& ctx, const Request& req, Response& res) { reply_series(ctx, req, res, "search"); }

void top_search_queries(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  const auto period = period_of(ctx, req);
  if (!period) return http::reply_error(res, 422, period.error());
  const auto limit = http::int_param(req, "limit", 1, kMaxTopQueries);
  if (!limit) return http::reply_error(res, 422, limit.error());
  auto items = nlohmann::json::array();
  // Asks for 10 queries when no limit is given; a given one has to lie between 1 and 100.
  for (const auto& row : db::top_queries(ctx.db, period->from, period->to, limit->value_or(kDefaultTopQueries))) {
    items.push_back({{"query", row.query}, {"count", row.count}});
  }
  http::reply_json(res, 200,
                   {{"items", std::move(items)}, {"from_ts", iso8601(period->from)}, {"to_ts", iso8601(period->to)}});
}

}  // namespace vantix::service::routes
