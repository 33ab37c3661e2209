/*
 * Tells an artist whether the bot can verify subscriptions to a channel, by bringing the given
 * text to the "@name" form and looking up what the database holds about the bot there.
 */
#include "service/db/telegram.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/routes/handlers.h"
#include "service/routes/telegram_channel.h"

namespace vantix::service::routes {
namespace {
constexpr std::size_t kMaxChannelLength = 256;
}

// Whether the service's bot can check subscriptions to the channel: it must administer it.
void check_telegram_channel(http::Context& ctx, const Request& req, Response& res) {
  if (!http::require_artist(ctx, req, res)) return;
  const auto text = http::text_param(req, "channel", kMaxChannelLength);
  if (!text) return http::reply_error(res, 422, text.error());
  if (!*text) return http::reply_error(res, 422, "Missing channel");
  const auto channel = normalize_channel(**text);
  if (!channel) return http::reply_error(res, 422, "Give the channel as @name or as its t.me link");
  const auto bot_is_admin = db::channel_bot_is_admin(ctx.db, *channel);
  // The lookup has three answers: no value when the bot is not known in the channel, false when it
  // is there without admin rights, and true. The first two both give can_verify false, and only
  // `reason` tells them apart.
  nlohmann::json body = {{"can_verify", bot_is_admin.value_or(false)}, {"channel_normalized", *channel}};
  if (!bot_is_admin) {
    body["reason"] = "The bot is not a member of " + *channel + ": add it as an administrator";
  } else if (!*bot_is_admin) {
    body["reason"] = "The bot is not an administrator of " + *channel;
  }
  http::reply_json(res, 200, body);
}

}  // namespace vantix::service::routes
