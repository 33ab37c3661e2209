#pragma once

#include <cstdint>
#include <expected>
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

// The tag whose id, name and category are a row's first three columns.
TagRow read_tag(const Query& q);

// Tags whose name contains `text` (any letter case), in category order then by name.
std::vector<TagRow> list_tags(Database& db, const std::optional<std::string>& text, std::int64_t limit,
                              std::int64_t offset);
std::int64_t count_tags(Database& db, const std::optional<std::string>& text);
std::vector<TagRow> tags_by_ids(Database& db, const std::vector<std::int64_t>& ids);
// Tags whose name begins with `prefix`.
std::vector<TagRow> tags_with_prefix(Database& db, const std::string& prefix, std::int64_t limit);
std::optional<std::int64_t> insert_tag(Database& db, const std::string& name, const std::string& category);
std::optional<TagRow> find_tag(Database& db, std::int64_t id);
// The tag of that name in any letter case.
std::optional<TagRow> find_tag_by_name(Database& db, const std::string& name);
std::expected<void, std::string> update_tag(Database& db, const TagRow& tag);
// Removes the tag and keeps it, with the samples that carried it, among the deleted tags.
std::expected<void, std::string> delete_tag(Database& db, const TagRow& tag, const std::string& deleted_at);
// Brings every deleted tag back onto the samples that still exist; a deleted tag whose
// name was taken meanwhile joins the tag of that name. Returns how many came back.
std::expected<std::int64_t, std::string> restore_deleted_tags(Database& db);

// Builds a JSON array text of integers, the form the statements take lists in.
std::string json_int_array(const std::vector<std::int64_t>& values);

}  // namespace vantix::service::db
