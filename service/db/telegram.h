/*
 * Declares the rows and calls for Telegram channels, accounts, sign-in attempts and signup
 * tickets. An attempt is inserted under its session token, looked up and resolved by that token,
 * and finally deleted; a ticket is stored by hash and taken once. Writers return an error text on
 * failure, while lookups return an empty optional when there is no row.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "service/db/database.h"

namespace vantix::service::db {

// A Telegram account, which may exist without a user of the service.
struct TelegramAccountRow {
  std::string id;
  std::optional<std::string> username;
  // Empty while no user is linked; link_account sets it and clears it on the user's former
  // account.
  std::optional<std::string> user_id;
};

struct TelegramAttemptRow {
  std::string session_token;
  std::optional<std::string> user_id;  // set when a signed-in user links
  std::string status;                  // pending, authorized, linked, failed
  std::optional<std::string> account_id;
  // In the same unit as the caller's clock. find_attempt returns expired attempts too, so callers
  // compare this themselves.
  std::int64_t expires_at = 0;
};

std::expected<void, std::string> insert_channel(Database& db, const std::string& handle, bool bot_is_admin);
// nullopt when the service's bot knows no such channel.
std::optional<bool> channel_bot_is_admin(Database& db, const std::string& handle);
// Repeating a subscription that is already stored succeeds without a change.
std::expected<void, std::string> subscribe(Database& db, const std::string& channel, const std::string& account_id);
bool is_subscribed(Database& db, const std::string& channel, const std::string& account_id);

std::expected<void, std::string> insert_account(Database& db, const TelegramAccountRow& account,
                                                const std::string& created_at);
std::optional<TelegramAccountRow> find_account(Database& db, const std::string& id);
std::vector<TelegramAccountRow> list_accounts(Database& db);
// Gives the account to the user, taking any other account from them first.
std::expected<void, std::string> link_account(Database& db, const std::string& account_id, const std::string& user_id);

std::expected<void, std::string> insert_signup_ticket(Database& db, const std::string& ticket_hash,
                                                      const std::string& account_id, std::int64_t expires_at);
// The account of a live ticket, which is used up.
std::optional<std::string> take_signup_ticket(Database& db, const std::string& ticket_hash, std::int64_t now);

std::expected<void, std::string> insert_attempt(Database& db, const TelegramAttemptRow& attempt);
std::optional<TelegramAttemptRow> find_attempt(Database& db, const std::string& session_token);
std::expected<void, std::string> delete_attempt(Database& db, const std::string& session_token);
// Replaces the status and the account together; passing nullopt clears the stored account.
std::expected<void, std::string> resolve_attempt(Database& db, const std::string& session_token,
                                                 const std::string& status,
                                                 const std::optional<std::string>& account_id);

}  // namespace vantix::service::db
