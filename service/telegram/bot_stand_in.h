#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "service/db/database.h"

// The service's Telegram bot, as far as the reference service plays it: it
// knows the chats recorded in the database, and what it would post there is
// recorded (and logged) instead of sent.
namespace vantix::service::telegram {

// Why the bot may not post to the chat, or nullopt when it may.
std::optional<std::string> refusal_to_post(db::Database& db, const std::string& chat_id);

std::expected<void, std::string> post(db::Database& db, const std::string& chat_id,
                                      const std::optional<std::int64_t>& topic_id, const std::string& text,
                                      std::int64_t now);

}  // namespace vantix::service::telegram
