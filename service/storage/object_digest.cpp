/*
 * Keeps each object's size and SHA-256 in the database in step with its file. `store_object` is
 * the writing path, and `object_digest` answers from the record or fills it in from the file.
 */
#include "service/storage/object_digest.h"

#include <fstream>
#include <iterator>

#include "service/security/signer.h"
#include "service/storage/object_store.h"

namespace vantix::service::storage {
namespace {

std::expected<void, std::string> record_digest(db::Database& db, const std::string& key, std::string_view bytes) {
  return db::put_object_digest(db, key, {static_cast<std::int64_t>(bytes.size()), security::sha256_hex(bytes)});
}

}  // namespace

std::expected<void, std::string> store_object(db::Database& db, const std::filesystem::path& storage_dir,
                                              const db::ObjectRow& object, std::string_view bytes) {
  if (auto ok = db::forget_object_digest(db, object.key); !ok) return ok;
  if (auto ok = write_object(storage_dir, object.key, bytes); !ok) return ok;
  if (auto ok = db::put_object(db, object); !ok) return ok;
  // Comes last, once file and row are in place. If it fails, the object stays stored and
  // `object_digest` can compute the digest later.
  return record_digest(db, object.key, bytes);
}

std::optional<db::ObjectDigest> object_digest(db::Database& db, const std::filesystem::path& storage_dir,
                                              const std::string& key) {
  // A recorded digest is returned without looking at the file, so code that changes an object's
  // bytes must go through `store_object`.
  if (auto known = db::find_object_digest(db, key)) return known;
  if (!is_valid_key(key)) return std::nullopt;
  std::ifstream file(object_path(storage_dir, key), std::ios::binary);
  if (!file) return std::nullopt;
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return std::nullopt;
  (void)record_digest(db, key, bytes);
  // The result is read back from the database, so a digest that could not be recorded comes out as
  // nullopt.
  return db::find_object_digest(db, key);
}

}  // namespace vantix::service::storage
