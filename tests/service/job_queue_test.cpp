/*
 * Tests the job queue kept in the database. Enqueueing marks a sample as processing and stores a
 * job with a JSON payload; jobs are then claimed, completed, failed or put back in the queue. The
 * database functions are called directly with no worker running, so a job changes state just where
 * the test makes it. A sample has to be inserted before it is enqueued, because an unknown id is
 * refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "scratch_database.h"
#include "service/db/jobs.h"
#include "service/db/sample_processing.h"
#include "service/db/samples.h"
#include "service/processing/enqueue.h"

namespace vantix::service::testing {
namespace {

class JobQueue : public ScratchDatabase {
 protected:
  // Inserts the sample as ready, so a processing status seen later must come from enqueue. The
  // file path is just text here; no audio file is written.
  void add_sample(const std::string& id) {
    ASSERT_TRUE(db::insert_sample(*db_,
                                  {.id = id,
                                   .title = id,
                                   .sample_type = "loop",
                                   .file_path = "samples/" + id + ".wav",
                                   .processing_status = "ready",
                                   .created_at = "2026-01-01T00:00:00Z"},
                                  std::nullopt, std::nullopt));
  }
  // A missing sample gives an empty string, which fails a comparison with a real status name.
  std::string status_of(const std::string& id) {
    auto q = db_->query("SELECT processing_status FROM samples WHERE id = :id");
    q.bind(":id", id);
    return q.step() ? q.text(0) : "";
  }
};

TEST_F(JobQueue, EnqueueMarksTheSampleAndQueuesItsJob) {
  add_sample("with-tags");
  add_sample("metadata-only");
  ASSERT_TRUE(processing::enqueue(
      *db_,
      {.sample_id = "with-tags", .detect_key = true, .tag = true, .tag_threshold = 0.45, .tag_pack_id = "pack-1"}));
  // Tagging is not asked for here, so the status names metadata alone.
  ASSERT_TRUE(processing::enqueue(*db_, {.sample_id = "metadata-only"}));
  EXPECT_EQ(status_of("with-tags"), "processing_metadata_and_tags");
  EXPECT_EQ(status_of("metadata-only"), "processing_metadata");

  const auto counts = db::count_jobs(*db_);
  EXPECT_EQ(counts.queued, 2);
  const auto queued = db::list_jobs(*db_, "queued", 10);
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].function, "process_sample");
  // Comparing parsed JSON makes the order of members and the spacing irrelevant.
  EXPECT_EQ(nlohmann::json::parse(queued[0].payload), (nlohmann::json{{"sample_id", "with-tags"},
                                                                      {"detect_key", true},
                                                                      {"tag", true},
                                                                      {"tag_threshold", 0.45},
                                                                      {"tag_pack_id", "pack-1"}}));

  const auto missing = processing::enqueue(*db_, {.sample_id = "no-such-sample"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Sample not found");
  // The refused enqueue left no job behind, so the count is still 2.
  EXPECT_EQ(db::count_jobs(*db_).queued, 2);
}

TEST_F(JobQueue, ClaimsOldestFirstAndRequeuesInterruptedJobs) {
  for (const char* id : {"first", "second"}) {
    add_sample(id);
    ASSERT_TRUE(processing::enqueue(*db_, {.sample_id = id}));
  }
  // This function is not in the list passed to the claims below, so the job must stay queued to
  // the end.
  ASSERT_TRUE(db::insert_job(*db_, {"other-job", "send_daily_stats", "{}", "2026-01-01T00:00:00Z"}));
  const std::vector<std::string> functions = {"process_sample"};

  const auto first = db::claim_next_job(*db_, functions, "2026-01-01T00:00:01Z");
  ASSERT_TRUE(first);
  EXPECT_EQ(nlohmann::json::parse(first->payload)["sample_id"], "first");
  EXPECT_EQ(db::count_jobs(*db_).running, 1);

  // A service stopped mid-job finds it queued again, still ahead of the rest.
  ASSERT_TRUE(db::requeue_running_jobs(*db_));
  // The claim takes the same job as before, since requeueing kept its id and its place ahead of
  // the second sample.
  const auto again = db::claim_next_job(*db_, functions, "2026-01-01T00:00:02Z");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, first->id);
  ASSERT_TRUE(db::fail_job(*db_, again->id, "cannot decode", "2026-01-01T00:00:03Z"));
  // The failure is stored by job id but looked up by sample id.
  EXPECT_EQ(db::sample_job_error(*db_, "first"), "cannot decode");

  const auto second = db::claim_next_job(*db_, functions, "2026-01-01T00:00:04Z");
  ASSERT_TRUE(second);
  ASSERT_TRUE(db::complete_job(*db_, second->id, "2026-01-01T00:00:05Z"));
  // Only jobs of the named functions are taken.
  EXPECT_FALSE(db::claim_next_job(*db_, functions, "2026-01-01T00:00:06Z"));

  // Of the three jobs, the first failed, the second completed and other-job was never claimed, so
  // one is queued and none is running.
  const auto counts = db::count_jobs(*db_);
  EXPECT_EQ(counts.queued, 1);
  EXPECT_EQ(counts.running, 0);
  EXPECT_EQ(counts.complete, 1);
  EXPECT_EQ(counts.failed, 1);
}

}  // namespace
}  // namespace vantix::service::testing
