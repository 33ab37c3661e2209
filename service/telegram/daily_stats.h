#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "service/db/database.h"

// The daily statistics summary that the bot posts to a chat at a set time.
namespace vantix::service::telegram {

constexpr char kDailyStatsSetting[] = "telegram_daily_stats";

struct DailyStatsConfig {
  std::string chat_id;
  std::optional<std::int64_t> topic_id;
  bool enabled = true;
  std::string send_time;  // "HH:MM", UTC
};

std::optional<DailyStatsConfig> read_daily_stats_config(db::Database& db);

// The figures of the UTC day that begins at `day_start`, up to `until`, as the bot words them.
std::string statistics_text(db::Database& db, std::int64_t day_start, std::int64_t until);

// Once the configured send time of the UTC day of `now` has come, posts the
// summary of the day before, once per day however often it is called; true
// when it posted. A chat the bot may not post to uses up the day's turn too
// and gives the reason as the error.
std::expected<bool, std::string> send_daily_stats_if_due(db::Database& db, std::int64_t now);

}  // namespace vantix::service::telegram
