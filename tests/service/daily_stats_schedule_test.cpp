/*
 * Exercises the daily statistics post against a scratch database, first by calling the due check
 * directly with chosen times and then through the background scheduler. The tests store a JSON
 * setting, supply their own clock instead of waiting for the real one, and read the outcome back
 * from the stored bot posts. The due check returns true when it posted, false when there was
 * nothing to do, and an error when the post was refused. The fixture inserts the channels before a
 * test body runs, because whether the bot may post depends on them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "scratch_database.h"
#include "service/db/bot_posts.h"
#include "service/db/favorites.h"
#include "service/db/settings.h"
#include "service/db/telegram.h"
#include "service/telegram/daily_stats.h"
#include "service/telegram/daily_stats_scheduler.h"
#include "service/time_text.h"

namespace vantix::service::testing {
namespace {

// Dereferences the parse result unchecked, so the text must be a valid UTC time such as
// 2030-03-01T10:00:00.
std::int64_t at(const std::string& utc) { return *parse_utc(utc); }

class DailyStatsSchedule : public ScratchDatabase {
 protected:
  void SetUp() override {
    ScratchDatabase::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // db_ would be used after a failed set-up.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(db::insert_channel(*db_, "@vantix_stats", true));
    // The false flag sets this channel apart from the one above; posting here is refused because
    // the bot is not an administrator.
    ASSERT_TRUE(db::insert_channel(*db_, "@vantix_closed", false));
  }
  void configure(const nlohmann::json& config) {
    ASSERT_TRUE(db::store_setting(*db_, telegram::kDailyStatsSetting, config.dump()));
  }
  std::size_t posts() { return db::list_bot_posts(*db_).size(); }
};

TEST_F(DailyStatsSchedule, SendsOncePerDayAtTheSetTime) {
  configure({{"chat_id", "@vantix_stats"}, {"topic_id", 7}, {"enabled", true}, {"send_time", "09:30"}});
  ASSERT_TRUE(db::record_event(*db_, "download", std::nullopt, 1, std::nullopt, at("2030-03-01T10:00:00")));
  ASSERT_TRUE(db::record_event(*db_, "download", std::nullopt, 2, std::nullopt, at("2030-03-01T23:59:59")));
  ASSERT_TRUE(db::record_event(*db_, "search", std::nullopt, std::nullopt, "kick", at("2030-03-01T12:00:00")));
  // Another day's events stay out of the summary.
  ASSERT_TRUE(db::record_event(*db_, "download", std::nullopt, 3, std::nullopt, at("2030-03-02T01:00:00")));
  struct Case {
    const char* now;
    bool sends;
  };
  // With a send time of 09:30, the look at 09:29:59 is too early, 09:30:00 posts, and later looks
  // that day find the work done. On 3 March the first look past 09:30 comes at 14:00 and still
  // posts, so a missed moment is made up later the same day.
  const Case cases[] = {
      {"2030-03-02T00:00:00", false},
      {"2030-03-02T09:29:59", false},
      {"2030-03-02T09:30:00", true},
      {"2030-03-02T09:30:20", false},
      {"2030-03-02T23:59:59", false},
      {"2030-03-03T09:00:00", false},
      {"2030-03-03T14:00:00", true},
      {"2030-03-03T14:00:20", false},
      // A clock set back does not send a day again.
      {"2030-03-02T10:00:00", false},
  };
  std::size_t expected_posts = 0;
  for (const auto& c : cases) {
    const auto sent = telegram::send_daily_stats_if_due(*db_, at(c.now));
    // Tests that the result holds a value, not that the value is true; the bool inside is compared
    // next.
    ASSERT_TRUE(sent) << c.now << ": " << sent.error();
    EXPECT_EQ(*sent, c.sends) << c.now;
    expected_posts += c.sends ? 1 : 0;
    // The running total shows that a true result adds exactly one post and a false one adds none.
    EXPECT_EQ(posts(), expected_posts) << c.now;
  }
  const auto sent = db::list_bot_posts(*db_);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].chat_id, "@vantix_stats");
  EXPECT_EQ(sent[0].topic_id, 7);
  EXPECT_EQ(sent[0].posted_at, at("2030-03-02T09:30:00"));
  // The downloads at 10:00:00 and 23:59:59 make two for 1 March. The one at 01:00 on 2 March is
  // counted in the second post.
  EXPECT_EQ(sent[0].text,
            "Ежедневная статистика VANTIX.\n\nСтатистика за 2030-03-01 (UTC):\nИзбранное: 0\nСкачивания: 2\n"
            "Поиски: 1\nЧастые запросы:\nkick — 1");
  EXPECT_TRUE(sent[1].text.find("Статистика за 2030-03-02 (UTC):\nИзбранное: 0\nСкачивания: 1\n") != std::string::npos)
      << sent[1].text;
}

TEST_F(DailyStatsSchedule, SendsNothingWhenOffUnsetOrRefused) {
  // With no setting stored yet, the answer is false rather than an error.
  EXPECT_EQ(telegram::send_daily_stats_if_due(*db_, at("2030-03-02T12:00:00")), false);
  configure({{"chat_id", "@vantix_stats"}, {"topic_id", nullptr}, {"enabled", false}, {"send_time", "09:00"}});
  EXPECT_EQ(telegram::send_daily_stats_if_due(*db_, at("2030-03-02T12:00:00")), false);
  configure({{"chat_id", "@vantix_closed"}, {"topic_id", nullptr}, {"enabled", true}, {"send_time", "09:00"}});
  const auto refused = telegram::send_daily_stats_if_due(*db_, at("2030-03-02T12:00:00"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "Daily statistics not sent to @vantix_closed: The bot is not an administrator of this chat");
  // The refusal is reported once for the day, not on every look.
  EXPECT_EQ(telegram::send_daily_stats_if_due(*db_, at("2030-03-02T12:00:20")), false);
  EXPECT_EQ(posts(), 0u);
}

TEST_F(DailyStatsSchedule, TheSchedulerPostsByTheClockItIsGiven) {
  configure({{"chat_id", "@vantix_stats"}, {"topic_id", nullptr}, {"enabled", true}, {"send_time", "06:00"}});
  // Atomic because the test changes the time while the scheduler reads it. The lambda holds a
  // reference, so this must be declared before the scheduler and outlive it.
  std::atomic<std::int64_t> now = at("2030-05-10T06:00:00");
  auto scheduler = telegram::DailyStatsScheduler::start(
      database_file(), [&now] { return now.load(); }, std::chrono::milliseconds(5));
  ASSERT_TRUE(scheduler) << scheduler.error();
  // Polls for at most 30 seconds and returns the count it last saw, so a scheduler that never
  // posts fails the comparison instead of hanging the test.
  auto wait_for_posts = [&](std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (posts() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return posts();
  };
  EXPECT_EQ(wait_for_posts(1), 1u);
  now = at("2030-05-11T06:00:01");
  EXPECT_EQ(wait_for_posts(2), 2u);
  scheduler->reset();
  const auto sent = db::list_bot_posts(*db_);
  EXPECT_EQ(sent.back().posted_at, at("2030-05-11T06:00:01"));
  EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
}  // namespace vantix::service::testing
