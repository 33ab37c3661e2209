#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "service/db/database.h"

namespace vantix::service::db {

// What the processing worker needs of a sample.
struct SampleSource {
  std::int64_t seq = 0;
  std::string file_path;
  std::string sample_type;
};

struct SampleMeasurements {
  double duration_seconds = 0;
  std::string peaks;  // one byte per peak, 0-255
  // nullopt keeps what is stored (an author's own value, or none)
  std::optional<double> bpm;
  std::optional<std::string> key;
};

std::optional<SampleSource> find_sample_source(Database& db, const std::string& sample_id);
std::expected<void, std::string> set_processing_status(Database& db, const std::string& sample_id, const char* status);
std::expected<void, std::string> store_measurements(Database& db, std::int64_t sample_seq,
                                                    const SampleMeasurements& measured, const char* status);
std::optional<std::int64_t> find_tag_id(Database& db, const std::string& name);

}  // namespace vantix::service::db
