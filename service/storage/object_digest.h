#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "service/db/database.h"
#include "service/db/object_digests.h"
#include "service/db/objects.h"

namespace vantix::service::storage {

// Stores new bytes under the object's key with their row and digest. The old
// digest is forgotten before the bytes change, so a failure or a kill at any
// step leaves either the old bytes with their digest or no digest at all,
// never a digest that the file on disk fails.
std::expected<void, std::string> store_object(db::Database& db, const std::filesystem::path& storage_dir,
                                              const db::ObjectRow& object, std::string_view bytes);

// The object's digest: the recorded one, else computed from its file once and
// recorded (objects stored before digests were kept); none without a file.
std::optional<db::ObjectDigest> object_digest(db::Database& db, const std::filesystem::path& storage_dir,
                                              const std::string& key);

}  // namespace vantix::service::storage
