/*
 * A bot post as a row of the database, with the calls that add one and list them all; an empty
 * topic_id stands for NULL.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "service/db/database.h"

namespace vantix::service::db {

struct BotPostRow {
  std::string chat_id;
  std::optional<std::int64_t> topic_id;
  std::string text;
  std::int64_t posted_at = 0;
};

std::expected<void, std::string> insert_bot_post(Database& db, const BotPostRow& post);
// Oldest first.
std::vector<BotPostRow> list_bot_posts(Database& db);

}  // namespace vantix::service::db
