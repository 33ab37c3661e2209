#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/db/database.h"
#include "service/db/tags.h"

namespace vantix::service::db {

// Sort orders of the statistics; unknown names are refused by the route.
constexpr const char* kTagStatisticsSorts[] = {"approved_desc", "approved_asc", "total_desc", "name"};

struct TagStatisticsRow {
  TagRow tag;
  std::int64_t approved_sample_count = 0;  // samples of approved packs
  std::int64_t total_sample_count = 0;
};

struct TagStatisticsFilter {
  std::optional<std::string> text;  // part of the name, any letter case
  std::optional<std::string> category;
  std::optional<std::int64_t> max_approved;
  std::string sort = "approved_desc";
};

std::vector<TagStatisticsRow> tag_statistics(Database& db, const TagStatisticsFilter& filter, std::int64_t limit,
                                             std::int64_t offset);
std::int64_t count_tag_statistics(Database& db, const TagStatisticsFilter& filter);

}  // namespace vantix::service::db
