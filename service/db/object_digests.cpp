/*
 * Stores, finds and removes the size and SHA-256 recorded for an object key. The digest is taken
 * as given and never computed here, so whoever changes an object's bytes must also forget or
 * replace its digest.
 */
#include "service/db/object_digests.h"

namespace vantix::service::db {
namespace {

constexpr char kFind[] = "SELECT size, sha256 FROM object_digests WHERE key = :key";
// REPLACE drops the row that clashes on a unique key, so a newer digest takes the older one's
// place.
constexpr char kPut[] = "INSERT OR REPLACE INTO object_digests (key, size, sha256) VALUES (:key, :size, :sha256)";
constexpr char kForget[] = "DELETE FROM object_digests WHERE key = :key";

}  // namespace

std::optional<ObjectDigest> find_object_digest(Database& db, const std::string& key) {
  auto q = db.query(kFind);
  q.bind(":key", key);
  // A missing digest and a failed read both come back as nullopt.
  if (!q.step()) return std::nullopt;
  return ObjectDigest{q.integer(0), q.text(1)};
}

std::expected<void, std::string> put_object_digest(Database& db, const std::string& key, const ObjectDigest& digest) {
  auto q = db.query(kPut);
  q.bind(":key", key).bind(":size", digest.size).bind(":sha256", digest.sha256);
  return q.run();
}

std::expected<void, std::string> forget_object_digest(Database& db, const std::string& key) {
  auto q = db.query(kForget);
  q.bind(":key", key);
  return q.run();
}

}  // namespace vantix::service::db
