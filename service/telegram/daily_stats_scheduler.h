#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "service/clock.h"
#include "service/db/database.h"

namespace vantix::service::telegram {

// The background thread that posts the daily statistics when their time has
// come, on its own database connection. The clock is the caller's, so that a
// test can drive the day.
class DailyStatsScheduler final {
 public:
  static constexpr auto kDefaultPoll = std::chrono::seconds(20);

  static std::expected<std::unique_ptr<DailyStatsScheduler>, std::string> start(
      const std::filesystem::path& database_file, Clock clock, std::chrono::milliseconds poll = kDefaultPoll);
  DailyStatsScheduler(const DailyStatsScheduler&) = delete;
  DailyStatsScheduler& operator=(const DailyStatsScheduler&) = delete;
  ~DailyStatsScheduler();

 private:
  DailyStatsScheduler(std::unique_ptr<db::Database> db, Clock clock, std::chrono::milliseconds poll);
  void run();

  std::unique_ptr<db::Database> db_;
  Clock clock_;
  std::chrono::milliseconds poll_;
  std::mutex mutex_;
  std::condition_variable stop_requested_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vantix::service::telegram
