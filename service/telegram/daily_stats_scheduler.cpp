/*
 * Runs one background thread that calls send_daily_stats_if_due, then sleeps for the poll interval
 * or until told to stop. The mutex guards only the stop flag; the database connection and clock
 * are used by the thread alone once it runs.
 */
#include "service/telegram/daily_stats_scheduler.h"

#include <cstdio>
#include <exception>

#include "service/telegram/daily_stats.h"

namespace vantix::service::telegram {

std::expected<std::unique_ptr<DailyStatsScheduler>, std::string> DailyStatsScheduler::start(
    const std::filesystem::path& database_file, Clock clock, std::chrono::milliseconds poll) {
  auto db = db::Database::open(database_file.string());
  if (!db) return std::unexpected(db.error());
  auto scheduler =
      std::unique_ptr<DailyStatsScheduler>(new DailyStatsScheduler(std::move(*db), std::move(clock), poll));
  // The raw pointer stays valid when the unique_ptr is moved, and the destructor joins the thread
  // before the members go.
  scheduler->thread_ = std::thread([s = scheduler.get()] { s->run(); });
  return scheduler;
}

DailyStatsScheduler::DailyStatsScheduler(std::unique_ptr<db::Database> db, Clock clock, std::chrono::milliseconds poll)
    : db_(std::move(db)), clock_(std::move(clock)), poll_(poll) {}

DailyStatsScheduler::~DailyStatsScheduler() {
  {
    // Without the lock, the notification could fall between the thread's check and its wait and be
    // missed.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_requested_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DailyStatsScheduler::run() {
  for (;;) {
    // An exception leaving a thread function would end the process, so it is logged and the next
    // poll tries again.
    try {
      if (auto sent = send_daily_stats_if_due(*db_, clock_()); !sent) {
        std::fprintf(stderr, "vantix-service: %s\n", sent.error().c_str());
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vantix-service: daily statistics failed: %s\n", e.what());
    }
    std::unique_lock lock(mutex_);
    if (stop_requested_.wait_for(lock, poll_, [this] { return stopping_; })) return;
  }
}

}  // namespace vantix::service::telegram
