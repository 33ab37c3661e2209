#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "service/db/database.h"
#include "service/db/object_digests.h"

namespace vantix::service::storage {

// Records the digest of an object just stored with these bytes.
std::expected<void, std::string> record_digest(db::Database& db, const std::string& key, std::string_view bytes);

// The object's digest: the recorded one, else computed from its file once and
// recorded (objects stored before digests were kept); none without a file.
std::optional<db::ObjectDigest> object_digest(db::Database& db, const std::filesystem::path& storage_dir,
                                              const std::string& key);

}  // namespace vantix::service::storage
