#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "service/db/database.h"

namespace vantix::service::db {

// A stored object's length and SHA-256 (lower-case hex), which clients check
// a download against.
struct ObjectDigest {
  std::int64_t size = 0;
  std::string sha256;
};

std::optional<ObjectDigest> find_object_digest(Database& db, const std::string& key);
std::expected<void, std::string> put_object_digest(Database& db, const std::string& key, const ObjectDigest& digest);
// Forgets the digest of an object whose bytes are being replaced.
std::expected<void, std::string> forget_object_digest(Database& db, const std::string& key);

}  // namespace vantix::service::db
