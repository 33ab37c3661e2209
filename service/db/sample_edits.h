#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "service/db/database.h"

namespace vantix::service::db {

// What an administrator's edit writes; the tag list replaces the sample's tags when set.
struct SampleEdit {
  std::string title;
  std::optional<std::string> description;
  std::string sample_type;
  std::optional<double> bpm;
  std::optional<std::string> key;
  std::optional<std::vector<std::int64_t>> tag_ids;
};

// Every tag id is known; the caller checks before writing.
std::expected<void, std::string> edit_sample(Database& db, std::int64_t sample_seq, const SampleEdit& edit);
std::expected<void, std::string> delete_sample(Database& db, std::int64_t sample_seq);
std::expected<void, std::string> set_sample_owner(Database& db, std::int64_t sample_seq, const std::string& owner_id);

}  // namespace vantix::service::db
