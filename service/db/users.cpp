#include "service/db/users.h"

namespace vantix::service::db {
namespace {

#define USER_COLUMNS                                                                                             \
  "SELECT u.id, u.email, u.username, u.password_hash, u.role, u.is_active, u.avatar_path, u.created_at, ta.id, " \
  "ta.username FROM users u LEFT JOIN telegram_accounts ta ON ta.user_id = u.id "

constexpr char kFindById[] = USER_COLUMNS "WHERE u.id = :id";
constexpr char kFindByEmail[] = USER_COLUMNS "WHERE u.email = :email";
constexpr char kInsert[] =
    "INSERT INTO users (id, email, username, password_hash, role, is_active, created_at) "
    "VALUES (:id, :email, :username, :password_hash, :role, :is_active, :created_at)";
constexpr char kUpdateUsername[] = "UPDATE users SET username = :username WHERE id = :id";
constexpr char kUpdateAvatar[] = "UPDATE users SET avatar_path = :avatar_path WHERE id = :id";
constexpr char kStoreRefresh[] =
    "INSERT INTO refresh_tokens (token_hash, user_id, expires_at) VALUES (:token_hash, :user_id, :expires_at)";
constexpr char kTakeRefresh[] =
    "DELETE FROM refresh_tokens WHERE token_hash = :token_hash RETURNING user_id, expires_at";

std::optional<UserRow> read_user(Query& q) {
  if (!q.step()) return std::nullopt;
  return UserRow{.id = q.text(0),
                 .email = q.text(1),
                 .username = q.text(2),
                 .password_hash = q.optional_text(3),
                 .role = q.text(4),
                 .is_active = q.integer(5) != 0,
                 .avatar_path = q.optional_text(6),
                 .created_at = q.text(7),
                 .telegram_account_id = q.optional_text(8),
                 .telegram_username = q.optional_text(9)};
}

}  // namespace

std::optional<UserRow> find_user(Database& db, const std::string& id) {
  auto q = db.query(kFindById);
  q.bind(":id", id);
  return read_user(q);
}

std::optional<UserRow> find_user_by_email(Database& db, const std::string& email) {
  auto q = db.query(kFindByEmail);
  q.bind(":email", email);
  return read_user(q);
}

std::expected<void, std::string> insert_user(Database& db, const UserRow& user) {
  auto q = db.query(kInsert);
  q.bind(":id", user.id)
      .bind(":email", user.email)
      .bind(":username", user.username)
      .bind(":password_hash", user.password_hash)
      .bind(":role", user.role)
      .bind(":is_active", user.is_active ? 1 : 0)
      .bind(":created_at", user.created_at);
  return q.run();
}

std::expected<void, std::string> update_username(Database& db, const std::string& id, const std::string& username) {
  auto q = db.query(kUpdateUsername);
  q.bind(":id", id).bind(":username", username);
  return q.run();
}

std::expected<void, std::string> update_avatar(Database& db, const std::string& id,
                                               const std::optional<std::string>& avatar_path) {
  auto q = db.query(kUpdateAvatar);
  q.bind(":id", id).bind(":avatar_path", avatar_path);
  return q.run();
}

std::expected<void, std::string> store_refresh_token(Database& db, const std::string& token_hash,
                                                     const std::string& user_id, std::int64_t expires_at) {
  auto q = db.query(kStoreRefresh);
  q.bind(":token_hash", token_hash).bind(":user_id", user_id).bind(":expires_at", expires_at);
  return q.run();
}

std::optional<std::string> take_refresh_token(Database& db, const std::string& token_hash, std::int64_t now) {
  auto q = db.query(kTakeRefresh);
  q.bind(":token_hash", token_hash);
  if (!q.step()) return std::nullopt;
  std::string user_id = q.text(0);
  const bool valid = q.integer(1) > now;
  while (q.step()) {
  }
  if (!valid) return std::nullopt;
  return user_id;
}

}  // namespace vantix::service::db
