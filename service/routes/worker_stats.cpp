/*
 * Shows administrators the state of the job queue: counts by status, and the running and queued
 * jobs themselves.
 */
#include <nlohmann/json.hpp>

#include "service/db/jobs.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/routes/handlers.h"

namespace vantix::service::routes {
namespace {

// The page lists jobs for a glance; the counts carry the whole queue.
constexpr std::int64_t kListedJobs = 100;

// Gives at most kListedJobs entries, so the array can be shorter than the count beside it: with
// 250 queued jobs, `queued` is 250 and the list has 100.
nlohmann::json job_list(db::Database& db, const char* status) {
  auto jobs = nlohmann::json::array();
  for (const auto& job : db::list_jobs(db, status, kListedJobs)) {
    jobs.push_back({{"job_id", job.id}, {"function", job.function}, {"enqueue_time", job.enqueue_time}});
  }
  return jobs;
}

}  // namespace

void worker_stats(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_admin(ctx, req, res)) return;
  // Counted before the lists are read, in a separate call, so a job that changes status in between
  // can differ between them.
  const auto counts = db::count_jobs(ctx.db);
  http::reply_json(res, 200,
                   {{"queued", counts.queued},
                    {"running", counts.running},
                    {"complete", counts.complete},
                    {"failed", counts.failed},
                    {"running_jobs", job_list(ctx.db, "running")},
                    {"queued_jobs", job_list(ctx.db, "queued")}});
}

}  // namespace vantix::service::routes
