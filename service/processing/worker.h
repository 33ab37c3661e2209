#pragma once

#include <condition_variable>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "service/db/database.h"

namespace vantix::service::processing {

// The background thread that runs the jobs queued in the database, one at a
// time, on its own connection. Jobs left running by a stopped service are
// queued again at start, so a restart resumes them.
class Worker final {
 public:
  static std::expected<std::unique_ptr<Worker>, std::string> start(const std::filesystem::path& database_file,
                                                                   std::filesystem::path storage_dir);
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  // Stops after the job in hand, if any.
  ~Worker();

 private:
  Worker(std::unique_ptr<db::Database> db, std::filesystem::path storage_dir);
  void run();
  // False when no job was waiting.
  bool run_next_job();

  std::unique_ptr<db::Database> db_;
  std::filesystem::path storage_dir_;
  std::mutex mutex_;
  std::condition_variable stop_requested_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vantix::service::processing
