#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "service/db/database.h"

namespace vantix::service::db {

// Period lengths of the event series; unknown names are refused by the route.
constexpr const char* kGranularities[] = {"hour", "day", "week", "month"};

struct PeriodCount {
  std::string period_start;  // UTC date-time text
  std::int64_t count = 0;
  std::int64_t distinct_queries = 0;  // searches only
};

struct QueryCount {
  std::string query;
  std::int64_t count = 0;
};

// Events of a kind ("favorite", "download", "search") in [from, to) unix seconds, per period, oldest first.
// Weeks start on Monday.
std::vector<PeriodCount> event_series(Database& db, const char* kind, const std::string& granularity, std::int64_t from,
                                      std::int64_t to);
// The most frequent search texts in [from, to), any letter case counted together, most frequent first.
std::vector<QueryCount> top_queries(Database& db, std::int64_t from, std::int64_t to, std::int64_t limit);

}  // namespace vantix::service::db
