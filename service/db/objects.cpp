/*
 * Keeps the rows that describe stored objects and holds their digests in step with them. Writing
 * an object first forgets the digest under its key, and renaming moves both rows to the new key.
 * Only database rows change here; the object's bytes are not touched.
 */
#include "service/db/objects.h"

#include "service/db/object_digests.h"

namespace vantix::service::db {
namespace {

constexpr char kPut[] =
    "INSERT OR REPLACE INTO objects (key, content_type, size, owner_id, created_at) "
    "VALUES (:key, :content_type, :size, :owner_id, :created_at)";
constexpr char kRename[] = "UPDATE objects SET key = :to WHERE key = :from";
constexpr char kRenameDigest[] = "UPDATE object_digests SET key = :to WHERE key = :from";
constexpr char kFind[] = "SELECT key, content_type, size, owner_id, created_at FROM objects WHERE key = :key";

}  // namespace

std::expected<void, std::string> put_object(Database& db, const ObjectRow& object) {
  // New bytes under the key: the old digest no longer holds.
  if (auto forgotten = forget_object_digest(db, object.key); !forgotten) return forgotten;
  // The digest goes first so that, if this write fails, the object is at worst without a digest
  // and not paired with a stale one.
  auto q = db.query(kPut);
  q.bind(":key", object.key)
      .bind(":content_type", object.content_type)
      .bind(":size", object.size)
      .bind(":owner_id", object.owner_id)
      .bind(":created_at", object.created_at);
  return q.run();
}

std::optional<ObjectRow> find_object(Database& db, const std::string& key) {
  auto q = db.query(kFind);
  q.bind(":key", key);
  if (!q.step()) return std::nullopt;
  return ObjectRow{q.text(0), q.text(1), q.integer(2), q.optional_text(3), q.text(4)};
}

std::expected<void, std::string> rename_object(Database& db, const std::string& from, const std::string& to) {
  // An object without a digest matches no row in the second update, which is no error. A failure
  // in the first leaves the digest under the old key.
  for (const char* sql : {kRename, kRenameDigest}) {
    auto q = db.query(sql);
    q.bind(":from", from).bind(":to", to);
    if (auto ok = q.run(); !ok) return ok;
  }
  return {};
}

}  // namespace vantix::service::db
