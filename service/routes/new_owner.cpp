/*
 * Reads from a JSON body the user who is to become an owner and confirms that the user exists,
 * answering any refusal itself so that callers only have to stop on nullopt.
 */
#include "service/routes/new_owner.h"

#include "service/db/users.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"

namespace vantix::service::routes {
namespace {
constexpr std::size_t kMaxIdLength = 64;
}  // namespace

std::optional<std::string> new_owner_of_body(http::Context& ctx, const Request& req, Response& res) {
  const auto body = http::json_object_body(req);
  if (!body) {
    http::reply_error(res, 400, body.error());
    return std::nullopt;
  }
  auto user_id = http::required_string_field(*body, "user_id", kMaxIdLength);
  if (!user_id) {
    http::reply_error(res, 422, user_id.error());
    return std::nullopt;
  }
  // The id comes from the body, not from the path, so an unknown user is answered as an invalid
  // field (422) and not as a missing resource (404).
  if (!db::find_user(ctx.db, *user_id)) {
    http::reply_error(res, 422, "Unknown user_id");
    return std::nullopt;
  }
  return std::move(*user_id);
}

}  // namespace vantix::service::routes
