#pragma once

#include <cstdint>
#include <expected>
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
  std::optional<std::string> rejection_reason;
};

// Which packs a list holds; unset fields do not narrow it.
struct PackFilter {
  std::optional<std::string> owner_id;
  std::optional<std::string> moderation_status;
  std::optional<std::string> text;  // part of the title or description, any letter case
  bool oldest_first = false;
};

// Published packs whose title or description contains `text` (any letter case), newest first.
std::vector<PackRow> list_published_packs(Database& db, const std::optional<std::string>& text, std::int64_t limit,
                                          std::int64_t offset);
std::int64_t count_published_packs(Database& db, const std::optional<std::string>& text);
std::optional<PackRow> find_pack(Database& db, const std::string& id);
std::optional<std::int64_t> insert_pack(Database& db, const PackRow& pack);

std::vector<PackRow> list_packs(Database& db, const PackFilter& filter, std::int64_t limit, std::int64_t offset);
std::int64_t count_packs(Database& db, const PackFilter& filter);
// Writes the title, description, cover path and Telegram channel.
std::expected<void, std::string> update_pack_fields(Database& db, const PackRow& pack);
struct ModerationChange {
  std::string to;
  std::vector<std::string> from;
  std::optional<std::string> rejection_reason;
  std::optional<std::string> reviewer_id;  // set for a moderator's decision
  std::string at;
};
// Moves the pack from one of the `from` states to `to`; false when it was in none of them.
std::expected<bool, std::string> change_moderation_status(Database& db, std::int64_t pack_seq,
                                                          const ModerationChange& change);
// Downloads of the pack's samples, signed in or not.
std::int64_t count_pack_downloads(Database& db, std::int64_t pack_seq);

}  // namespace vantix::service::db
