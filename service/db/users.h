#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "service/db/database.h"

namespace vantix::service::db {

struct UserRow {
  std::string id;
  std::string email;
  std::string username;
  std::optional<std::string> password_hash;
  std::string role;
  bool is_active = true;
  std::optional<std::string> avatar_path;
  std::string created_at;
  std::optional<std::string> telegram_account_id;
  std::optional<std::string> telegram_username;
};

std::optional<UserRow> find_user(Database& db, const std::string& id);
std::optional<UserRow> find_user_by_email(Database& db, const std::string& email);
std::expected<void, std::string> insert_user(Database& db, const UserRow& user);
std::expected<void, std::string> update_username(Database& db, const std::string& id, const std::string& username);
std::expected<void, std::string> update_avatar(Database& db, const std::string& id,
                                               const std::optional<std::string>& avatar_path);

// Users whose e-mail or name contains `text` (any letter case), newest first.
std::vector<UserRow> list_users(Database& db, const std::optional<std::string>& text, std::int64_t limit,
                                std::int64_t offset);
std::int64_t count_users(Database& db, const std::optional<std::string>& text);
std::expected<void, std::string> update_role(Database& db, const std::string& id, const std::string& role);
// A ban also drops the user's refresh tokens, so no session outlives it.
std::expected<void, std::string> update_active(Database& db, const std::string& id, bool is_active);

// Refresh tokens are kept only as hashes, with the family (one sign-in) they belong to.
struct RefreshTokenRow {
  std::string token_hash;
  std::string user_id;
  std::string family;
  bool spent = false;
  std::int64_t expires_at = 0;
};

// Stores a fresh token, dropping the user's expired ones.
std::expected<void, std::string> store_refresh_token(Database& db, const RefreshTokenRow& token, std::int64_t now);
std::optional<RefreshTokenRow> find_refresh_token(Database& db, const std::string& token_hash);
// Marks the token spent; false when it was spent already (by a concurrent refresh).
bool spend_refresh_token(Database& db, const std::string& token_hash);
std::expected<void, std::string> revoke_refresh_family(Database& db, const std::string& family);

}  // namespace vantix::service::db
