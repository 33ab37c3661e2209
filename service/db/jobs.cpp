/*
 * Runs a job queue kept in one table. A job is inserted as queued, claimed as running, and then
 * marked complete or failed by its id; a requeue puts running jobs back. Order comes from rowid
 * and not from the stored times, so a requeued job keeps its old place.
 */
#include "service/db/jobs.h"

#include <nlohmann/json.hpp>

namespace vantix::service::db {
namespace {

constexpr char kInsert[] =
    "INSERT INTO jobs (id, function, payload, status, enqueue_time) "
    "VALUES (:id, :function, :payload, 'queued', :enqueue_time)";
// The function list arrives as a JSON array so that one prepared statement serves any list.
constexpr char kClaim[] =
    "UPDATE jobs SET status = 'running', started_at = :started_at WHERE rowid = ("
    "  SELECT rowid FROM jobs WHERE status = 'queued' AND function IN (SELECT value FROM json_each(:functions))"
    "  ORDER BY rowid LIMIT 1) "
    "RETURNING id, function, payload, enqueue_time";
// Clears any error text left on the row, so a complete job carries none.
constexpr char kComplete[] =
    "UPDATE jobs SET status = 'complete', error = NULL, finished_at = :finished_at WHERE id = :id";
constexpr char kFail[] = "UPDATE jobs SET status = 'failed', error = :error, finished_at = :finished_at WHERE id = :id";
// Takes every running job, whoever claimed it, so it must run before workers start claiming;
// otherwise a job in progress could be claimed a second time.
constexpr char kRequeue[] = "UPDATE jobs SET status = 'queued', started_at = NULL WHERE status = 'running'";
constexpr char kCount[] = "SELECT status, count(*) FROM jobs GROUP BY status";
constexpr char kList[] =
    "SELECT id, function, payload, enqueue_time FROM jobs WHERE status = :status ORDER BY rowid LIMIT :limit";
// Looks inside the JSON payload for a top-level sample_id; the highest rowid is the job inserted
// last, not the one that failed last.
constexpr char kSampleError[] =
    "SELECT error FROM jobs WHERE status = 'failed' AND json_extract(payload, '$.sample_id') = :sample_id "
    "ORDER BY rowid DESC LIMIT 1";

JobRow read_job(const Query& q) { return {q.text(0), q.text(1), q.text(2), q.text(3)}; }

}  // namespace

std::expected<void, std::string> insert_job(Database& db, const JobRow& job) {
  return db.query(kInsert)
      .bind(":id", job.id)
      .bind(":function", job.function)
      .bind(":payload", job.payload)
      .bind(":enqueue_time", job.enqueue_time)
      .run();
}

std::optional<JobRow> claim_next_job(Database& db, const std::vector<std::string>& functions,
                                     const std::string& started_at) {
  // Choosing and marking happen in one UPDATE, so two threads cannot claim the same job between a
  // read and a write.
  auto q = db.query(kClaim);
  q.bind(":started_at", started_at).bind(":functions", nlohmann::json(functions).dump());
  // No row means that nothing suitable is queued or that the statement failed; the caller gets
  // nullopt for both.
  if (!q.step()) return std::nullopt;
  // The columns belong to the current row, so they are copied into strings before the statement is
  // run on to its end.
  auto job = read_job(q);
  (void)q.run();
  return job;
}

std::expected<void, std::string> complete_job(Database& db, const std::string& id, const std::string& finished_at) {
  return db.query(kComplete).bind(":id", id).bind(":finished_at", finished_at).run();
}

std::expected<void, std::string> fail_job(Database& db, const std::string& id, const std::string& error,
                                          const std::string& finished_at) {
  return db.query(kFail).bind(":id", id).bind(":error", error).bind(":finished_at", finished_at).run();
}

std::expected<void, std::string> requeue_running_jobs(Database& db) { return db.query(kRequeue).run(); }

JobCounts count_jobs(Database& db) {
  // GROUP BY gives no row for a status without jobs, so those counts stay at their initial 0.
  JobCounts counts;
  auto q = db.query(kCount);
  while (q.step()) {
    const auto status = q.text(0);
    const auto n = q.integer(1);
    if (status == "queued") counts.queued = n;
    if (status == "running") counts.running = n;
    if (status == "complete") counts.complete = n;
    if (status == "failed") counts.failed = n;
  }
  return counts;
}

std::vector<JobRow> list_jobs(Database& db, const char* status, std::int64_t limit) {
  auto q = db.query(kList);
  q.bind(":status", status).bind(":limit", limit);
  return q.rows(read_job);
}

std::optional<std::string> sample_job_error(Database& db, const std::string& sample_id) {
  auto q = db.query(kSampleError);
  q.bind(":sample_id", sample_id);
  if (!q.step()) return std::nullopt;
  // A failed job whose error is NULL also gives nullopt, the same as no failed job at all.
  return q.optional_text(0);
}

}  // namespace vantix::service::db
