/*
 * Stores users and their refresh tokens. User lookups and lists share one column list and join in
 * the linked Telegram account, and read_row turns each result into a UserRow by position. Refresh
 * tokens are found by hash: store_refresh_token adds one, spend_refresh_token marks it used, and
 * revoke_refresh_family removes all that stem from the same family. Banning a user through
 * update_active ties both halves together, as it deletes the user's tokens in the same
 * transaction.
 */
#include "service/db/users.h"

namespace vantix::service::db {
namespace {

// The left join keeps users without a Telegram account, whose last two columns are then null. The
// order here is the one read_row counts by, so a new column needs a matching change there. The
// closing space lets the WHERE and ORDER BY texts follow directly.
#define USER_COLUMNS                                                                                             \
  "SELECT u.id, u.email, u.username, u.password_hash, u.role, u.is_active, u.avatar_path, u.created_at, ta.id, " \
  "ta.username FROM users u LEFT JOIN telegram_accounts ta ON ta.user_id = u.id "

constexpr char kFindById[] = USER_COLUMNS "WHERE u.id = :id";
constexpr char kFindByEmail[] = USER_COLUMNS "WHERE u.email = :email";
// Leaves out avatar_path, so an avatar set in the given row is not stored; update_avatar does
// that. The Telegram fields are left out as well, since they belong to telegram_accounts.
constexpr char kInsert[] =
    "INSERT INTO users (id, email, username, password_hash, role, is_active, created_at) "
    "VALUES (:id, :email, :username, :password_hash, :role, :is_active, :created_at)";
constexpr char kUpdateUsername[] = "UPDATE users SET username = :username WHERE id = :id";
constexpr char kUpdateAvatar[] = "UPDATE users SET avatar_path = :avatar_path WHERE id = :id";
// Shared by the list and the count so that pages and total agree. It names columns through the
// alias u, which both statements must give to users. A null text matches everyone.
#define USERS_MATCHING \
  "WHERE (:text IS NULL OR instr(lower(u.email), lower(:text)) > 0 OR instr(lower(u.username), lower(:text)) > 0) "
// The id settles ties in created_at; without it, users created at the same moment could switch
// places between pages.
constexpr char kList[] = USER_COLUMNS USERS_MATCHING "ORDER BY u.created_at DESC, u.id LIMIT :limit OFFSET :offset";
constexpr char kCount[] = "SELECT count(*) FROM users u " USERS_MATCHING;
constexpr char kUpdateRole[] = "UPDATE users SET role = :role WHERE id = :id";
constexpr char kUpdateActive[] = "UPDATE users SET is_active = :is_active WHERE id = :id";
constexpr char kDropRefresh[] = "DELETE FROM refresh_tokens WHERE user_id = :id";
constexpr char kStoreRefresh[] =
    "INSERT INTO refresh_tokens (token_hash, user_id, family, expires_at) "
    "VALUES (:token_hash, :user_id, :family, :expires_at)";
constexpr char kForgetExpiredRefresh[] = "DELETE FROM refresh_tokens WHERE user_id = :user_id AND expires_at <= :now";
constexpr char kFindRefresh[] =
    "SELECT user_id, family, spent, expires_at FROM refresh_tokens WHERE token_hash = :token_hash";
// The test for spent = 0 and the marking are one statement, so of two refreshes with the same
// token only one changes a row.
constexpr char kSpendRefresh[] = "UPDATE refresh_tokens SET spent = 1 WHERE token_hash = :token_hash AND spent = 0";
constexpr char kRevokeFamily[] = "DELETE FROM refresh_tokens WHERE family = :family";

UserRow read_row(const Query& q) {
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

// Steps to the first row and reads it, or gives nullopt when nothing matched.
std::optional<UserRow> read_user(Query& q) {
  if (!q.step()) return std::nullopt;
  return read_row(q);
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

// Passing nullopt stores null, which removes the avatar path.
std::expected<void, std::string> update_avatar(Database& db, const std::string& id,
                                               const std::optional<std::string>& avatar_path) {
  auto q = db.query(kUpdateAvatar);
  q.bind(":id", id).bind(":avatar_path", avatar_path);
  return q.run();
}

std::vector<UserRow> list_users(Database& db, const std::optional<std::string>& text, std::int64_t limit,
                                std::int64_t offset) {
  auto q = db.query(kList);
  q.bind(":text", text).bind(":limit", limit).bind(":offset", offset);
  return q.rows(read_row);
}

std::int64_t count_users(Database& db, const std::optional<std::string>& text) {
  auto q = db.query(kCount);
  q.bind(":text", text);
  // count(*) yields a row even when no user matches; the 0 stands in only when no row comes at
  // all.
  return q.step() ? q.integer(0) : 0;
}

std::expected<void, std::string> update_role(Database& db, const std::string& id, const std::string& role) {
  auto q = db.query(kUpdateRole);
  q.bind(":id", id).bind(":role", role);
  return q.run();
}

// The flag and the token deletion take effect together or not at all, as both returns on error
// come before the commit. Activating a user again does not bring tokens back, so a new sign-in is
// needed.
std::expected<void, std::string> update_active(Database& db, const std::string& id, bool is_active) {
  auto transaction = Transaction::begin(db);
  if (!transaction) return std::unexpected(transaction.error());
  auto update = db.query(kUpdateActive);
  update.bind(":id", id).bind(":is_active", is_active ? 1 : 0);
  if (auto ok = update.run(); !ok) return ok;
  if (!is_active) {
    auto drop = db.query(kDropRefresh);
    drop.bind(":id", id);
    if (auto ok = drop.run(); !ok) return ok;
  }
  return transaction->commit();
}

std::expected<void, std::string> store_refresh_token(Database& db, const RefreshTokenRow& token, std::int64_t now) {
  // Only this user's expired tokens go, including one that expires exactly at now. If that fails,
  // the new token is not stored.
  auto forget = db.query(kForgetExpiredRefresh);
  forget.bind(":user_id", token.user_id).bind(":now", now);
  if (auto ok = forget.run(); !ok) return ok;
  auto q = db.query(kStoreRefresh);
  // The spent flag of the given row is not written; the new row takes the column's default.
  q.bind(":token_hash", token.token_hash)
      .bind(":user_id", token.user_id)
      .bind(":family", token.family)
      .bind(":expires_at", token.expires_at);
  return q.run();
}

// Spent and expired tokens are returned too as long as their row exists, so the caller has to
// check both fields. This also lets it tell a reused token from an unknown one.
std::optional<RefreshTokenRow> find_refresh_token(Database& db, const std::string& token_hash) {
  auto q = db.query(kFindRefresh);
  q.bind(":token_hash", token_hash);
  if (!q.step()) return std::nullopt;
  return RefreshTokenRow{.token_hash = token_hash,
                         .user_id = q.text(0),
                         .family = q.text(1),
                         .spent = q.integer(2) != 0,
                         .expires_at = q.integer(3)};
}

bool spend_refresh_token(Database& db, const std::string& token_hash) {
  auto q = db.query(kSpendRefresh);
  q.bind(":token_hash", token_hash);
  // An unknown hash or a failed statement gives false as well, so only true allows the refresh to
  // go on.
  return q.run() && q.changes() == 1;
}

// Removes spent and unspent tokens alike. A family without rows is no error.
std::expected<void, std::string> revoke_refresh_family(Database& db, const std::string& family) {
  auto q = db.query(kRevokeFamily);
  q.bind(":family", family);
  return q.run();
}

}  // namespace vantix::service::db
