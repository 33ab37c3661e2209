/*
 * Stores the Telegram side of the service: channels and their subscriptions, accounts and the
 * users they belong to, sign-in attempts and signup tickets. Most functions bind their arguments
 * to one statement and run it, handing back its error text or the row found. Two take more steps:
 * take_signup_ticket clears expired tickets before it consumes the one asked for, and link_account
 * frees the user's present account before it assigns the new one. Times of expiry are integers
 * that the caller supplies along with the current time.
 */
#include "service/db/telegram.h"

namespace vantix::service::db {
namespace {

constexpr char kInsertChannel[] =
    "INSERT OR REPLACE INTO telegram_channels (handle, bot_is_admin) VALUES (:handle, :bot_is_admin)";
// NOCASE makes "News" and "news" the same channel; it folds ASCII letters only. The subscription
// lookup below compares channels the same way.
constexpr char kChannel[] = "SELECT bot_is_admin FROM telegram_channels WHERE handle = :handle COLLATE NOCASE";
// A row that clashes with an existing subscription is skipped, so subscribing twice is no error.
constexpr char kSubscribe[] =
    "INSERT OR IGNORE INTO telegram_subscriptions (channel, account_id) VALUES (:channel, :account_id)";
constexpr char kIsSubscribed[] =
    "SELECT 1 FROM telegram_subscriptions WHERE channel = :channel COLLATE NOCASE AND account_id = :account_id";
constexpr char kInsertAccount[] =
    "INSERT INTO telegram_accounts (id, username, user_id, created_at) VALUES (:id, :username, :user_id, :created_at)";
constexpr char kFindAccount[] = "SELECT id, username, user_id FROM telegram_accounts WHERE id = :id";
// The id breaks ties between accounts created at the same time, which keeps the order stable.
constexpr char kListAccounts[] = "SELECT id, username, user_id FROM telegram_accounts ORDER BY created_at, id";
// Only the link is cleared; the account row stays and can be linked again.
constexpr char kUnlinkUser[] = "UPDATE telegram_accounts SET user_id = NULL WHERE user_id = :user_id";
constexpr char kDeleteAttempt[] = "DELETE FROM telegram_auth_attempts WHERE session_token = :session_token";
constexpr char kLinkAccount[] = "UPDATE telegram_accounts SET user_id = :user_id WHERE id = :id";
constexpr char kInsertAttempt[] =
    "INSERT INTO telegram_auth_attempts (session_token, user_id, status, account_id, expires_at) "
    "VALUES (:session_token, :user_id, :status, :account_id, :expires_at)";
constexpr char kFindAttempt[] =
    "SELECT session_token, user_id, status, account_id, expires_at FROM telegram_auth_attempts "
    "WHERE session_token = :session_token";
// Overwrites both columns, so a null account_id also clears one stored before. The attempt's user
// and expiry stay as they were.
constexpr char kResolveAttempt[] =
    "UPDATE telegram_auth_attempts SET status = :status, account_id = :account_id WHERE session_token = :session_token";
constexpr char kInsertTicket[] =
    "INSERT INTO telegram_signup_tickets (ticket_hash, account_id, expires_at) "
    "VALUES (:ticket_hash, :account_id, :expires_at)";
// Deleting and returning in one statement means that a ticket gives its account to one caller
// only; a second attempt finds no row.
constexpr char kTakeTicket[] =
    "DELETE FROM telegram_signup_tickets WHERE ticket_hash = :ticket_hash RETURNING account_id, expires_at";
// A ticket is dead at the very second of its expiry: with expires_at 100 it is live at 99 and
// removed at 100. The check in take_signup_ticket draws the same line.
constexpr char kForgetExpiredTickets[] = "DELETE FROM telegram_signup_tickets WHERE expires_at <= :now";

// Relies on the column order id, username, user_id, which both SELECTs of accounts keep.
TelegramAccountRow read_account(const Query& q) { return {q.text(0), q.optional_text(1), q.optional_text(2)}; }

}  // namespace

std::expected<void, std::string> insert_signup_ticket(Database& db, const std::string& ticket_hash,
                                                      const std::string& account_id, std::int64_t expires_at) {
  auto q = db.query(kInsertTicket);
  q.bind(":ticket_hash", ticket_hash).bind(":account_id", account_id).bind(":expires_at", expires_at);
  return q.run();
}

std::optional<std::string> take_signup_ticket(Database& db, const std::string& ticket_hash, std::int64_t now) {
  {
    // A failed clean-up is ignored, since the ticket's own expiry is checked again below. The
    // block ends this statement before the next one starts.
    auto forget = db.query(kForgetExpiredTickets);
    forget.bind(":now", now);
    (void)forget.run();
  }
  auto q = db.query(kTakeTicket);
  q.bind(":ticket_hash", ticket_hash);
  if (!q.step()) return std::nullopt;
  // Both columns are read before the statement runs on, because a row's values last only until
  // then.
  std::string account_id = q.text(0);
  const bool live = q.integer(1) > now;
  (void)q.run();
  // An expired ticket that was still stored has been used up by now as well, and the caller sees
  // the same nullopt as for an unknown one.
  if (!live) return std::nullopt;
  return account_id;
}

std::expected<void, std::string> insert_channel(Database& db, const std::string& handle, bool bot_is_admin) {
  auto q = db.query(kInsertChannel);
  q.bind(":handle", handle).bind(":bot_is_admin", bot_is_admin ? 1 : 0);
  return q.run();
}

// Tells three cases apart: nullopt for an unknown channel, false for a known one where the bot is
// no admin, true where it is.
std::optional<bool> channel_bot_is_admin(Database& db, const std::string& handle) {
  auto q = db.query(kChannel);
  q.bind(":handle", handle);
  if (!q.step()) return std::nullopt;
  return q.integer(0) != 0;
}

std::expected<void, std::string> subscribe(Database& db, const std::string& channel, const std::string& account_id) {
  auto q = db.query(kSubscribe);
  q.bind(":channel", channel).bind(":account_id", account_id);
  return q.run();
}

bool is_subscribed(Database& db, const std::string& channel, const std::string& account_id) {
  auto q = db.query(kIsSubscribed);
  q.bind(":channel", channel).bind(":account_id", account_id);
  // The query selects a constant, so a row's mere presence is the answer.
  return q.step();
}

std::expected<void, std::string> insert_account(Database& db, const TelegramAccountRow& account,
                                                const std::string& created_at) {
  auto q = db.query(kInsertAccount);
  q.bind(":id", account.id)
      .bind(":username", account.username)
      .bind(":user_id", account.user_id)
      .bind(":created_at", created_at);
  return q.run();
}

std::optional<TelegramAccountRow> find_account(Database& db, const std::string& id) {
  auto q = db.query(kFindAccount);
  q.bind(":id", id);
  if (!q.step()) return std::nullopt;
  return read_account(q);
}

std::vector<TelegramAccountRow> list_accounts(Database& db) {
  auto q = db.query(kListAccounts);
  return q.rows(read_account);
}

std::expected<void, std::string> link_account(Database& db, const std::string& account_id, const std::string& user_id) {
  {
    // Unlinking first keeps a user at one account at most. The user queries join accounts on
    // user_id and would list a user with two accounts twice. Linking the account the user already
    // has clears it and sets it again, with the same result.
    auto unlink = db.query(kUnlinkUser);
    unlink.bind(":user_id", user_id);
    if (auto ok = unlink.run(); !ok) return ok;
  }
  auto q = db.query(kLinkAccount);
  // An account held by another user moves to this one, as its user_id is simply overwritten.
  q.bind(":id", account_id).bind(":user_id", user_id);
  return q.run();
}

std::expected<void, std::string> insert_attempt(Database& db, const TelegramAttemptRow& attempt) {
  auto q = db.query(kInsertAttempt);
  q.bind(":session_token", attempt.session_token)
      .bind(":user_id", attempt.user_id)
      .bind(":status", attempt.status)
      .bind(":account_id", attempt.account_id)
      .bind(":expires_at", attempt.expires_at);
  return q.run();
}

std::optional<TelegramAttemptRow> find_attempt(Database& db, const std::string& session_token) {
  auto q = db.query(kFindAttempt);
  q.bind(":session_token", session_token);
  if (!q.step()) return std::nullopt;
  // Filled by position, so the fields must follow the column order of kFindAttempt.
  return TelegramAttemptRow{q.text(0), q.optional_text(1), q.text(2), q.optional_text(3), q.integer(4)};
}

std::expected<void, std::string> delete_attempt(Database& db, const std::string& session_token) {
  auto q = db.query(kDeleteAttempt);
  q.bind(":session_token", session_token);
  return q.run();
}

std::expected<void, std::string> resolve_attempt(Database& db, const std::string& session_token,
                                                 const std::string& status,
                                                 const std::optional<std::string>& account_id) {
  auto q = db.query(kResolveAttempt);
  q.bind(":session_token", session_token).bind(":status", status).bind(":account_id", account_id);
  return q.run();
}

}  // namespace vantix::service::db
