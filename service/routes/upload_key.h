#pragma once

#include <string>

#include "service/db/database.h"
#include "service/db/objects.h"
#include "service/security/signer.h"
#include "service/storage/object_store.h"

namespace vantix::service::routes {

constexpr std::int64_t kMaxImageBytes = 5 * 1024 * 1024;
constexpr char kImageTypes[] = "image/";

// A fresh storage key in the user's own folder of a kind ("avatars", "logos").
inline std::string new_upload_key(const char* kind, const std::string& user_id) {
  return std::string(kind) + "/" + user_id + "/" + security::random_hex(12);
}

// True when the key lies in the user's folder of that kind and was uploaded.
inline bool is_own_upload(db::Database& db, const char* kind, const std::string& user_id, const std::string& key) {
  const auto prefix = std::string(kind) + "/" + user_id + "/";
  return key.starts_with(prefix) && storage::is_valid_key(key) && db::find_object(db, key).has_value();
}

}  // namespace vantix::service::routes
