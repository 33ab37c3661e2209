#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/db/database.h"

namespace vantix::service::db {

struct TagRow {
  std::int64_t id = 0;
  std::string name;
  std::string category;
};

// Tags whose name contains `text` (any letter case), in category order then by name.
std::vector<TagRow> list_tags(Database& db, const std::optional<std::string>& text, std::int64_t limit,
                              std::int64_t offset);
std::int64_t count_tags(Database& db, const std::optional<std::string>& text);
std::vector<TagRow> tags_by_ids(Database& db, const std::vector<std::int64_t>& ids);
// Tags whose name begins with `prefix`.
std::vector<TagRow> tags_with_prefix(Database& db, const std::string& prefix, std::int64_t limit);
std::optional<std::int64_t> insert_tag(Database& db, const std::string& name, const std::string& category);

// Builds a JSON array text of integers, the form the statements take lists in.
std::string json_int_array(const std::vector<std::int64_t>& values);

}  // namespace vantix::service::db
