/*
 * Lets a partner read and change their channel link and logo, and get an address for uploading a
 * new logo. All three handlers pass require_partner, and the row they work on is found by the
 * caller's own id, so no request can name another partner's. An update starts from the stored row,
 * applies the fields that are present, saves once and replies with the row it saved.
 */
#include "service/db/partnerships.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/routes/handlers.h"
#include "service/routes/upload_key.h"
#include "service/storage/signed_address.h"
#include "service/time_text.h"

namespace vantix::service::routes {
namespace {

constexpr char kLogos[] = "logos";
constexpr std::size_t kMaxChannelLength = 256;

std::optional<db::UserRow> require_partner(http::Context& ctx, const Request& req, Response& res) {
  auto user = http::require_user(ctx, req, res);
  // Administrators pass as well. When require_user yields nothing, the condition is skipped and
  // the empty value is returned, so no second answer is written.
  if (user && user->role != "partner" && user->role != "admin") {
    http::reply_error(res, 403, "Partner role required");
    return std::nullopt;
  }
  return user;
}

// A channel is given as "@handle" or as a t.me link.
bool is_channel_reference(const std::string& text) {
  // Holds what follows the prefix: "@kit_01" and "t.me/kit_01" both leave "kit_01". Text without a
  // known prefix leaves it empty and is refused below.
  std::string handle;
  if (text.starts_with('@')) {
    handle = text.substr(1);
  } else {
    // Each prefix is matched at the start of the text, so at most one of them can apply and the
    // loop needs no break.
    for (const char* prefix : {"https://t.me/", "http://t.me/", "t.me/"}) {
      if (text.starts_with(prefix)) handle = text.substr(std::string_view(prefix).size());
    }
  }
  if (handle.empty() || handle.size() > 64) return false;
  // Plus, slash and hyphen are allowed beside letters, digits and underscore, so "t.me/+abc"
  // passes, while a dot, a space or a question mark fails.
  return handle.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_+/-") ==
         std::string::npos;
}

void reply_partnership(http::Context& ctx, const Request& req, Response& res, const db::PartnershipRow& row) {
  // Unset fields are sent as JSON null, so the keys are present in the reply either way.
  auto optional = [](const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); };
  http::reply_json(res, 200,
                   {{"telegram_channel_url", optional(row.telegram_channel_url)},
                    {"logo_path", optional(row.logo_path)},
                    {"logo_url", http::Views(ctx, http::request_origin(req)).file_address(row.logo_path)}});
}

}  // namespace

void get_partnership(http::Context& ctx, const Request& req, Response& res) {
  if (const auto user = require_partner(ctx, req, res)) {
    reply_partnership(ctx, req, res, db::find_partnership(ctx.db, user->id));
  }
}

void update_partnership(http::Context& ctx, const Request& req, Response& res) {
  const auto user = require_partner(ctx, req, res);
  if (!user) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  // Working on the stored row keeps the value of any field the body leaves out.
  auto row = db::find_partnership(ctx.db, user->id);
  if (body->contains("telegram_channel_url")) {
    const auto channel = http::string_field(*body, "telegram_channel_url", kMaxChannelLength);
    if (!channel) return http::reply_error(res, 422, channel.error());
    // `*channel` is itself an optional and has to be tested first, because value() throws when it
    // is empty. An empty string skips the format check and is saved as no channel, just like a
    // missing value.
    if (*channel && !channel->value().empty() && !is_channel_reference(**channel)) {
      return http::reply_error(res, 422, "Invalid telegram_channel_url");
    }
    row.telegram_channel_url = *channel && !channel->value().empty() ? *channel : std::nullopt;
  }
  if (body->contains("logo_path")) {
    const auto logo = http::string_field(*body, "logo_path", storage::kMaxKeyLength);
    if (!logo) return http::reply_error(res, 422, logo.error());
    // The stored logo stays acceptable; a new one must be the partner's own upload.
    if (*logo && *logo != row.logo_path && !is_own_upload(ctx.db, kLogos, user->id, **logo)) {
      return http::reply_error(res, 422, "Invalid logo_path");
    }
    row.logo_path = *logo;
  }
  // Both fields are saved together and only after both passed, so a bad logo_path also keeps a
  // valid new channel from being stored.
  if (!db::save_partnership(ctx.db, user->id, row, iso8601(ctx.now()))) {
    return http::reply_error(res, 500, "Cannot save the partnership");
  }
  reply_partnership(ctx, req, res, row);
}

void partnership_logo_upload_url(http::Context& ctx, const Request& req, Response& res) {
  const auto user = require_partner(ctx, req, res);
  if (!user) return;
  // The key is only handed out here; the row changes when a later update sends it back as
  // logo_path.
  const auto key = new_upload_key(kLogos, user->id);
  reply_upload_address(ctx, req, res, key, kMaxImageBytes, kImageTypes);
}

}  // namespace vantix::service::routes
