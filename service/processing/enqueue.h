#pragma once

#include <expected>
#include <optional>
#include <string>

#include "service/db/database.h"

namespace vantix::service::processing {

constexpr char kProcessSampleFunction[] = "process_sample";
constexpr double kDefaultTagThreshold = 0.35;

// What to do with a created sample's uploaded file.
struct SampleJob {
  std::string sample_id;
  bool detect_key = false;
  bool tag = false;                             // run the rule-based tagger
  double tag_threshold = kDefaultTagThreshold;  // confidence a tag needs, 0 to 1
  std::optional<std::string> tag_pack_id;
};

// Queues the sample for the processing worker and marks it as being processed.
// Opens no transaction of its own, so a create route may call it inside its own.
// Fails with "Sample not found" when there is no such sample.
std::expected<void, std::string> enqueue(db::Database& db, const SampleJob& job);

}  // namespace vantix::service::processing
