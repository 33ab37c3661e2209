/*
 * Summarises the events table for a span of time, as counts per period or as the commonest
 * searches. Grouping, ordering and limits are done in SQL, and rows are copied into structs by
 * column position.
 */
#include "service/db/statistics.h"

namespace vantix::service::db {
namespace {

// For weeks, six days back and then on to the next Monday: Wednesday the 15th goes to Thursday the
// 9th, then Monday the 13th, and Sunday the 19th also lands on the 13th. Periods without events
// give no row.
constexpr char kSeries[] =
    "SELECT CASE :granularity "
    "WHEN 'hour' THEN strftime('%Y-%m-%dT%H:00:00Z', created_at, 'unixepoch') "
    "WHEN 'week' THEN date(created_at, 'unixepoch', '-6 days', 'weekday 1') || 'T00:00:00Z' "
    "WHEN 'month' THEN strftime('%Y-%m-01T00:00:00Z', created_at, 'unixepoch') "
    "ELSE date(created_at, 'unixepoch') || 'T00:00:00Z' END AS period, "
    "count(*), count(DISTINCT lower(query)) FROM events "
    "WHERE kind = :kind AND created_at >= :from AND created_at < :to GROUP BY period ORDER BY period";
// min() picks one spelling to show for each group; equal counts are ordered by text.
constexpr char kTopQueries[] =
    "SELECT min(query), count(*) AS n FROM events "
    "WHERE kind = 'search' AND created_at >= :from AND created_at < :to AND query IS NOT NULL "
    "GROUP BY lower(query) ORDER BY n DESC, lower(query) LIMIT :limit";

}  // namespace

std::vector<PeriodCount> event_series(Database& db, const char* kind, const std::string& granularity, std::int64_t from,
                                      std::int64_t to) {
  auto q = db.query(kSeries);
  q.bind(":granularity", granularity).bind(":kind", kind).bind(":from", from).bind(":to", to);
  return q.rows([](const Query& r) { return PeriodCount{r.text(0), r.integer(1), r.integer(2)}; });
}

std::vector<QueryCount> top_queries(Database& db, std::int64_t from, std::int64_t to, std::int64_t limit) {
  auto q = db.query(kTopQueries);
  q.bind(":from", from).bind(":to", to).bind(":limit", limit);
  return q.rows([](const Query& r) { return QueryCount{r.text(0), r.integer(1)}; });
}

}  // namespace vantix::service::db
