/*
 * Decides whether a caller may have the audio of a sample whose pack names a Telegram channel, and
 * builds the record that explains a refusal. The checks run from those that need only the rows at
 * hand to those that query the database, and the first one that fails picks the code.
 */
#include "service/http/channel_gate.h"

#include "service/db/telegram.h"

namespace vantix::service::http {
namespace {

constexpr char kProfilePath[] = "/profile";

std::string channel_link(const std::string& channel) {
  // "@beats" and "beats" give the same link.
  return "https://t.me/" + (channel.starts_with('@') ? channel.substr(1) : channel);
}

}  // namespace

std::optional<nlohmann::json> channel_gate_refusal(Context& ctx, const db::SampleRow& sample,
                                                   const std::optional<db::UserRow>& caller) {
  if (!sample.pack || !sample.pack->telegram_channel) return std::nullopt;
  // Staff and the pack's owner pass before the Telegram checks, so they need no linked account.
  if (is_staff(caller) || (caller && sample.pack->owner_id == caller->id)) return std::nullopt;
  const std::string& channel = *sample.pack->telegram_channel;
  if (!caller || !caller->telegram_account_id) {
    return nlohmann::json{{"code", "telegram_not_linked"},
                          {"message", "Link a Telegram account to download this pack"},
                          {"link", kProfilePath}};
  }
  const auto bot_is_admin = db::channel_bot_is_admin(ctx.db, channel);
  // An empty result counts as false, so an unknown bot status refuses the download instead of
  // letting it through.
  if (!bot_is_admin || !*bot_is_admin) {
    return nlohmann::json{
        {"code", "bot_not_channel_admin"},
        {"message", "The subscription cannot be checked: the bot is not an administrator of the channel"},
        {"channel_link", channel_link(channel)}};
  }
  if (!db::is_subscribed(ctx.db, channel, *caller->telegram_account_id)) {
    return nlohmann::json{{"code", "subscription_required"},
                          {"message", "Subscribe to the author's channel to download this pack"},
                          {"channel_link", channel_link(channel)}};
  }
  return std::nullopt;
}

}  // namespace vantix::service::http
