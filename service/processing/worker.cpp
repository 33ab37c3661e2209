/*
 * Claims queued jobs and runs them on one thread, which works through the queue without a pause
 * and sleeps only when nothing could be claimed. Starting opens the connection, puts interrupted
 * jobs back and only then launches the thread. Shutting down raises a flag under the mutex, wakes
 * the thread and joins it, so the loop never outlives the object it reads.
 */
#include "service/processing/worker.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>

#include "service/clock.h"
#include "service/db/jobs.h"
#include "service/processing/enqueue.h"
#include "service/processing/sample_processor.h"
#include "service/time_text.h"

namespace vantix::service::processing {
namespace {

// Jobs may be queued by any connection, so the queue is looked at this often when idle.
constexpr auto kIdlePoll = std::chrono::milliseconds(200);

std::string now_text() { return iso8601(system_now()); }

}  // namespace

std::expected<std::unique_ptr<Worker>, std::string> Worker::start(const std::filesystem::path& database_file,
                                                                  std::filesystem::path storage_dir) {
  auto db = db::Database::open(database_file.string());
  if (!db) return std::unexpected(db.error());
  // Must come before the thread starts, or it could requeue a job that this worker has just
  // claimed.
  if (auto ok = db::requeue_running_jobs(**db); !ok)
    return std::unexpected("cannot resume the job queue: " + ok.error());
  auto worker = std::unique_ptr<Worker>(new Worker(std::move(*db), std::move(storage_dir)));
  worker->thread_ = std::thread([w = worker.get()] { w->run(); });
  return worker;
}

Worker::Worker(std::unique_ptr<db::Database> db, std::filesystem::path storage_dir)
    : db_(std::move(db)), storage_dir_(std::move(storage_dir)) {}

Worker::~Worker() {
  {
    // Held so that the flag can't change between the loop's check of it and its sleep, which would
    // lose the wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_requested_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Worker::run() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    if (run_next_job()) continue;
    std::unique_lock lock(mutex_);
    stop_requested_.wait_for(lock, kIdlePoll, [this] { return stopping_; });
  }
}

bool Worker::run_next_job() {
  std::optional<db::JobRow> job;
  try {
    job = db::claim_next_job(*db_, {kProcessSampleFunction}, now_text());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantix-service: cannot read the job queue: %s\n", e.what());
    // Makes run wait for kIdlePoll before the next try instead of spinning on the error.
    return false;
  }
  if (!job) return false;
  std::expected<void, std::string> result;
  try {
    result = process_sample(*db_, storage_dir_, nlohmann::json::parse(job->payload));
  } catch (const std::exception& e) {
    // An exception leaving the thread would end the whole process, so a malformed payload fails
    // just its own job.
    result = std::unexpected(std::string("Processing failed: ") + e.what());
  }
  const auto finished =
      result ? db::complete_job(*db_, job->id, now_text()) : db::fail_job(*db_, job->id, result.error(), now_text());
  if (!finished)
    std::fprintf(stderr, "vantix-service: cannot finish job %s: %s\n", job->id.c_str(), finished.error().c_str());
  return true;
}

}  // namespace vantix::service::processing
