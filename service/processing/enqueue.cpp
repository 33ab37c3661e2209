/*
 * Marks a sample as being processed and inserts the job for it. The payload's key names are the
 * ones process_sample reads back, so both sides must change together.
 */
#include "service/processing/enqueue.h"

#include <nlohmann/json.hpp>

#include "service/clock.h"
#include "service/db/jobs.h"
#include "service/db/sample_processing.h"
#include "service/ids.h"
#include "service/processing/processing_status.h"
#include "service/time_text.h"

namespace vantix::service::processing {

std::expected<void, std::string> enqueue(db::Database& db, const SampleJob& job) {
  if (!db::find_sample_source(db, job.sample_id)) return std::unexpected("Sample not found");
  nlohmann::json payload = {{"sample_id", job.sample_id},
                            {"detect_key", job.detect_key},
                            {"tag", job.tag},
                            {"tag_threshold", job.tag_threshold}};
  if (job.tag_pack_id) payload["tag_pack_id"] = *job.tag_pack_id;
  const auto status = job.tag ? kMetadataAndTags : kMetadata;
  // The status and the job are two separate writes; a caller who needs both or neither must hold a
  // transaction around the call.
  if (auto ok = db::set_processing_status(db, job.sample_id, status); !ok) return ok;
  return db::insert_job(db, {new_id(), kProcessSampleFunction, payload.dump(), iso8601(system_now())});
}

}  // namespace vantix::service::processing
