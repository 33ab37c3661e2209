#pragma once

#include <string>

#include "service/db/database.h"
#include "service/db/objects.h"
#include "service/http/context.h"
#include "service/http/reply.h"
#include "service/security/signer.h"
#include "service/storage/object_store.h"
#include "service/storage/signed_address.h"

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

// Answers a PUT address for `key`: at most `max_bytes`, a content type beginning with `accept`.
inline void reply_upload_address(http::Context& ctx, const httplib::Request& req, httplib::Response& res,
                                 const std::string& key, std::int64_t max_bytes, const char* accept) {
  http::reply_json(
      res, 200,
      {{"upload_url", storage::upload_address(ctx.signer, http::request_origin(req), key,
                                              ctx.now() + storage::kUploadAddressSeconds, max_bytes, accept)},
       {"object_key", key},
       {"expires_in", storage::kUploadAddressSeconds},
       {"max_bytes", max_bytes}});
}

}  // namespace vantix::service::routes
