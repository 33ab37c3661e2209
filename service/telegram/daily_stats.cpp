/*
 * Decides whether yesterday's statistics are due for posting and, if so, words and posts them. The
 * stored JSON config gives the chat and send time, and a second setting remembers the last day
 * handled. That day is checked and stored inside one database transaction that also spans the
 * posting, so the order of those steps is what limits a day to one summary.
 */
#include "service/telegram/daily_stats.h"

#include <nlohmann/json.hpp>

#include "service/db/settings.h"
#include "service/db/statistics.h"
#include "service/telegram/bot_stand_in.h"
#include "service/time_text.h"

namespace vantix::service::telegram {
namespace {

constexpr char kSentDaySetting[] = "telegram_daily_stats_sent_day";
constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kTopQueriesInSummary = 3;

std::string day_text(std::int64_t seconds) { return iso8601(seconds).substr(0, 10); }

// Seconds after midnight of an "HH:MM" text, as the settings route stores it.
std::int64_t seconds_of_day(const std::string& hh_mm) {
  // "09:30" gives (9 * 60 + 30) * 60 = 34200. The fixed positions need two-digit hours and
  // minutes, and std::stoi throws on text without digits.
  return (std::stoi(hh_mm.substr(0, 2)) * 60 + std::stoi(hh_mm.substr(3, 2))) * 60;
}

}  // namespace

std::optional<DailyStatsConfig> read_daily_stats_config(db::Database& db) {
  const auto stored = db::find_setting(db, kDailyStatsSetting);
  if (!stored) return std::nullopt;
  // Malformed JSON makes parse throw. All four keys must be present, because operator[] on a const
  // object cannot add a missing one; a chat without a topic stores null.
  const auto json = nlohmann::json::parse(*stored);
  const auto& topic = json["topic_id"];
  return DailyStatsConfig{.chat_id = json["chat_id"],
                          .topic_id = topic.is_null() ? std::nullopt : std::optional(topic.get<std::int64_t>()),
                          .enabled = json["enabled"],
                          .send_time = json["send_time"]};
}

std::string statistics_text(db::Database& db, std::int64_t day_start, std::int64_t until) {
  auto total = [&](const char* kind) {
    std::int64_t sum = 0;
    // Adds up the rows of the range, so a kind without any rows is shown as 0.
    for (const auto& row : db::event_series(db, kind, "day", day_start, until)) sum += row.count;
    return std::to_string(sum);
  };
  std::string text = "Статистика за " + day_text(day_start) + " (UTC):\nИзбранное: " + total("favorite") +
                     "\nСкачивания: " + total("download") + "\nПоиски: " + total("search");
  const auto top = db::top_queries(db, day_start, until, kTopQueriesInSummary);
  if (!top.empty()) {
    text += "\nЧастые запросы:";
    for (const auto& q : top) text += "\n" + q.query + " — " + std::to_string(q.count);
  }
  return text;
}

std::expected<bool, std::string> send_daily_stats_if_due(db::Database& db, std::int64_t now) {
  const auto config = read_daily_stats_config(db);
  // Rounds down to UTC midnight: 1000000 % 86400 = 49600, so today is 950400, and a send time of
  // "09:30" is due from 984600 on.
  const auto today = now - now % kDay;
  if (!config || !config->enabled || now < today + seconds_of_day(config->send_time)) return false;
  // One writer at a time: two callers at the same moment send one summary.
  auto transaction = db::Transaction::begin(db);
  if (!transaction) return std::unexpected(transaction.error());
  const auto sent_day = db::find_setting(db, kSentDaySetting);
  // Days only move forward: a clock set back does not send a day twice.
  if (sent_day && *sent_day >= day_text(today)) return false;
  // Stored before posting but lasting only through the commit below; a failed post returns before
  // reaching it.
  if (auto ok = db::store_setting(db, kSentDaySetting, day_text(today)); !ok) return std::unexpected(ok.error());
  const auto refusal = refusal_to_post(db, config->chat_id);
  if (!refusal) {
    const auto text = "Ежедневная статистика VANTIX.\n\n" + statistics_text(db, today - kDay, today);
    if (auto ok = post(db, config->chat_id, config->topic_id, text, now); !ok) return std::unexpected(ok.error());
  }
  if (auto ok = transaction->commit(); !ok) return std::unexpected(ok.error());
  // Reported only after the commit, so the next call that day finds the day stored and returns
  // false instead of repeating the error.
  if (refusal) return std::unexpected("Daily statistics not sent to " + config->chat_id + ": " + *refusal);
  return true;
}

}  // namespace vantix::service::telegram
