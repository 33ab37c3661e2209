#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "service/db/database.h"

namespace vantix::service::processing {

// Runs one queued sample job: decodes the stored file, stores duration, peaks,
// tempo and key, then the tags, moving processing_status on to "ready". A file
// that cannot be processed leaves the sample "failed"; the error is the reason.
std::expected<void, std::string> process_sample(db::Database& db, const std::filesystem::path& storage_dir,
                                                const nlohmann::json& payload);

}  // namespace vantix::service::processing
