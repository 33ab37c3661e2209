#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "service/db/database.h"

namespace vantix::service::db {

struct JobRow {
  std::string id;
  std::string function;
  std::string payload;  // JSON object
  std::string enqueue_time;
};

struct JobCounts {
  std::int64_t queued = 0;
  std::int64_t running = 0;
  std::int64_t complete = 0;
  std::int64_t failed = 0;
};

std::expected<void, std::string> insert_job(Database& db, const JobRow& job);

// Marks the oldest queued job of one of `functions` as running and returns it.
std::optional<JobRow> claim_next_job(Database& db, const std::vector<std::string>& functions,
                                     const std::string& started_at);

std::expected<void, std::string> complete_job(Database& db, const std::string& id, const std::string& finished_at);
std::expected<void, std::string> fail_job(Database& db, const std::string& id, const std::string& error,
                                          const std::string& finished_at);

// Jobs left running by a stopped service go back to the queue, ahead of newer ones.
std::expected<void, std::string> requeue_running_jobs(Database& db);

JobCounts count_jobs(Database& db);
// Oldest first, at most `limit`; status is "queued" or "running".
std::vector<JobRow> list_jobs(Database& db, const char* status, std::int64_t limit);

// The error of the latest failed job whose payload names this sample.
std::optional<std::string> sample_job_error(Database& db, const std::string& sample_id);

}  // namespace vantix::service::db
