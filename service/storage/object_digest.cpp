#include "service/storage/object_digest.h"

#include <fstream>
#include <iterator>

#include "service/security/signer.h"
#include "service/storage/object_store.h"

namespace vantix::service::storage {

std::expected<void, std::string> record_digest(db::Database& db, const std::string& key, std::string_view bytes) {
  return db::put_object_digest(db, key, {static_cast<std::int64_t>(bytes.size()), security::sha256_hex(bytes)});
}

std::optional<db::ObjectDigest> object_digest(db::Database& db, const std::filesystem::path& storage_dir,
                                              const std::string& key) {
  if (auto known = db::find_object_digest(db, key)) return known;
  if (!is_valid_key(key)) return std::nullopt;
  std::ifstream file(object_path(storage_dir, key), std::ios::binary);
  if (!file) return std::nullopt;
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return std::nullopt;
  (void)record_digest(db, key, bytes);
  return db::find_object_digest(db, key);
}

}  // namespace vantix::service::storage
