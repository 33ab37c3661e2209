#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/db/database.h"

namespace vantix::service::db {

struct PackRow {
  std::int64_t seq = 0;
  std::string id;
  std::string title;
  std::optional<std::string> description;
  std::optional<std::string> cover_path;
  std::optional<std::string> owner_id;
  std::optional<std::string> owner_username;
  std::string moderation_status = "draft";
  std::string created_at;
  std::optional<std::string> telegram_channel;
  std::int64_t sample_count = 0;
};

// Published packs whose title or description contains `text` (any letter case), newest first.
std::vector<PackRow> list_published_packs(Database& db, const std::optional<std::string>& text, std::int64_t limit,
                                          std::int64_t offset);
std::int64_t count_published_packs(Database& db, const std::optional<std::string>& text);
std::optional<PackRow> find_pack(Database& db, const std::string& id);
std::optional<std::int64_t> insert_pack(Database& db, const PackRow& pack);

}  // namespace vantix::service::db
