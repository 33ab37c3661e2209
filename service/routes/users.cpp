/*
 * Lets signed-in users read and change their own profile; the user id comes from the caller's
 * identity, not from the request's fields. Changing an avatar takes two calls around an upload:
 * avatar_upload_url gives out a key and an address, and once the image is uploaded there,
 * set_avatar puts the key on the profile.
 */
#include "service/db/users.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/routes/handlers.h"
#include "service/routes/upload_key.h"
#include "service/storage/signed_address.h"

namespace vantix::service::routes {
namespace {

constexpr char kAvatars[] = "avatars";
constexpr std::size_t kMaxUsernameLength = 64;

// Reads the user afresh, so a reply after an update shows what was saved and not the row loaded
// when the caller was identified.
void reply_user(http::Context& ctx, const Request& req, Response& res, const std::string& user_id) {
  const auto user = db::find_user(ctx.db, user_id);
  if (!user) return http::reply_error(res, 404, "User not found");
  http::reply_json(res, 200, http::Views(ctx, http::request_origin(req)).user(*user));
}

}  // namespace

void get_me(http::Context& ctx, const Request& req, Response& res) {
  if (const auto user = http::require_user(ctx, req, res)) reply_user(ctx, req, res, user->id);
}

void update_me(http::Context& ctx, const Request& req, Response& res) {
  const auto user = http::require_user(ctx, req, res);
  if (!user) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  const auto username = http::string_field(*body, "username", kMaxUsernameLength);
  if (!username) return http::reply_error(res, 422, username.error());
  // An absent username is no error: nothing is saved and the profile is returned as it is.
  if (*username) {
    // Trimmed before the emptiness check, so a name of spaces alone is refused.
    const auto trimmed = http::trim(**username);
    if (trimmed.empty()) return http::reply_error(res, 422, "Invalid username");
    if (!db::update_username(ctx.db, user->id, trimmed)) return http::reply_error(res, 500, "Cannot save the profile");
  }
  reply_user(ctx, req, res, user->id);
}

void avatar_upload_url(http::Context& ctx, const Request& req, Response& res) {
  const auto user = http::require_user(ctx, req, res);
  if (!user) return;
  // Nothing is written to the profile yet; an address that is never used leaves the old avatar in
  // place.
  const auto key = new_upload_key(kAvatars, user->id);
  reply_upload_address(ctx, req, res, key, kMaxImageBytes, kImageTypes);
}

void set_avatar(http::Context& ctx, const Request& req, Response& res) {
  const auto user = http::require_user(ctx, req, res);
  if (!user) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  const auto key = http::required_string_field(*body, "object_key", storage::kMaxKeyLength);
  if (!key) return http::reply_error(res, 422, key.error());
  // The key comes from the client, so it must lie in the user's own folder and name a stored
  // object. The slash ending the prefix matters: "avatars/7/" does not match a key under
  // "avatars/71/".
  if (!is_own_upload(ctx.db, kAvatars, user->id, *key)) return http::reply_error(res, 422, "Invalid object_key");
  if (!db::update_avatar(ctx.db, user->id, *key)) return http::reply_error(res, 500, "Cannot save the avatar");
  reply_user(ctx, req, res, user->id);
}

void delete_avatar(http::Context& ctx, const Request& req, Response& res) {
  const auto user = http::require_user(ctx, req, res);
  if (!user) return;
  // Clears only the reference on the profile; the stored image is not touched here.
  if (!db::update_avatar(ctx.db, user->id, std::nullopt))
    return http::reply_error(res, 500, "Cannot remove the avatar");
  http::reply_no_content(res);
}

}  // namespace vantix::service::routes
