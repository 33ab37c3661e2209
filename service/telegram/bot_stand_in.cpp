/*
 * Plays the Telegram bot against the database: one function tells whether a chat accepts posts,
 * the other records a post and logs it. `post` does not check permission itself, so callers ask
 * `refusal_to_post` first.
 */
#include "service/telegram/bot_stand_in.h"

#include <cstdio>

#include "service/db/bot_posts.h"
#include "service/db/telegram.h"

namespace vantix::service::telegram {

std::optional<std::string> refusal_to_post(db::Database& db, const std::string& chat_id) {
  const auto bot_is_admin = db::channel_bot_is_admin(db, chat_id);
  // An empty optional means an unknown chat; a false value inside it means a known chat without
  // admin rights.
  if (!bot_is_admin) return "Chat not found";
  if (!*bot_is_admin) return "The bot is not an administrator of this chat";
  return std::nullopt;
}

std::expected<void, std::string> post(db::Database& db, const std::string& chat_id,
                                      const std::optional<std::int64_t>& topic_id, const std::string& text,
                                      std::int64_t now) {
  if (auto ok = db::insert_bot_post(db, {chat_id, topic_id, text, now}); !ok) return ok;
  std::printf("vantix-service: the Telegram bot posts to %s: %s\n", chat_id.c_str(), text.c_str());
  // Shows the line at once even when stdout is a pipe or a file.
  std::fflush(stdout);
  return {};
}

}  // namespace vantix::service::telegram
