/*
 * Creates accounts and runs a sign-in from its first token pair to its end. Sign-in and sign-up
 * take a hashing turn before any password work and answer 503 when none is free; sign-in also asks
 * a rate limiter first and reports failed passwords to it. Refresh tokens belong to a family: each
 * refresh spends the old token and issues a pair in the same family, while a replay or a sign-out
 * revokes the family as a whole. Refresh tokens and Telegram tickets are looked up by their
 * SHA-256 hash, not by their raw text.
 */
#include <cctype>

#include "service/db/telegram.h"
#include "service/db/users.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/ids.h"
#include "service/routes/handlers.h"
#include "service/routes/token_pair.h"
#include "service/security/password.h"
#include "service/time_text.h"

namespace vantix::service::routes {
namespace {

constexpr std::size_t kMaxEmailLength = 254;
constexpr std::size_t kMaxPasswordLength = 256;
constexpr std::size_t kMinPasswordLength = 8;
constexpr std::size_t kMaxUsernameLength = 64;
constexpr std::size_t kMaxRefreshTokenLength = 256;
constexpr std::size_t kMaxTicketLength = 128;
// When the line of password hashes is full: about when a place is free again.
constexpr char kBusyRetrySeconds[] = "1";

bool looks_like_email(const std::string& email) {
  const auto at = email.find('@');
  return at != std::string::npos && at > 0 && email.find('.', at) != std::string::npos && email.back() != '.' &&
         email.find_first_of(" \t\r\n") == std::string::npos && email.find('@', at + 1) == std::string::npos;
}

std::string lowercase(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for bytes outside ASCII.
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void reply_busy(Response& res) {
  // This 503 speaks of shared capacity, unlike the limiter's 429, which concerns one caller's
  // attempts.
  res.set_header("Retry-After", kBusyRetrySeconds);
  http::reply_error(res, 503, "The service is busy, try again shortly");
}

void reply_tokens(http::Context& ctx, Response& res, const std::string& user_id) {
  // No family is passed here, unlike in refresh_tokens, which hands on the stored one.
  const auto pair = issue_token_pair(ctx, user_id);
  if (!pair) return http::reply_error(res, 500, "Cannot issue tokens");
  http::reply_json(res, 200, *pair);
}

}  // namespace

void sign_in(http::Context& ctx, const Request& req, Response& res) {
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  const auto email = http::required_string_field(*body, "email", kMaxEmailLength);
  if (!email) return http::reply_error(res, 422, email.error());
  const auto password = http::required_string_field(*body, "password", kMaxPasswordLength);
  if (!password) return http::reply_error(res, 422, password.error());
  // Lowercased for the limiter, so changing the case of the address does not give a caller a fresh
  // set of attempts.
  const auto account = lowercase(*email);
  // Comes before the hashing turn, so a throttled caller takes no place from others. A positive
  // result is the wait in seconds and goes straight into Retry-After.
  if (const auto wait = ctx.sign_in_limiter.admit(req.remote_addr, account, ctx.now()); wait > 0) {
    res.set_header("Retry-After", std::to_string(wait));
    return http::reply_error(res, 429, "Too many sign-in attempts, try again later");
  }
  // Taken before the account lookup, so a busy answer tells nothing about whether the address is
  // registered.
  const auto turn = security::HashingTurn::take();
  if (!turn) return reply_busy(res);
  const auto user = db::find_user_by_email(ctx.db, *email);
  bool verified = false;
  if (user && user->password_hash) {
    verified = security::verify_password(*user->password_hash, *password);
  } else {
    // An unknown address or an account without a password still goes through a verification call,
    // so that a quick answer does not give it away. The result stays false.
    security::verify_against_nothing(*password);
  }
  if (!verified) {
    // Reported only for a failed verification; the right password on a disabled account does not
    // count against the caller.
    ctx.sign_in_limiter.failed(req.remote_addr, account, ctx.now());
    return http::reply_error(res, 401, "Invalid email or password");
  }
  // Tested after the password, so only someone who knows it learns that the account is disabled.
  // The user is present here, because verified can become true only in the branch that found one.
  if (!user->is_active) return http::reply_error(res, 403, "Account is disabled");
  reply_tokens(ctx, res, user->id);
}

void sign_up(http::Context& ctx, const Request& req, Response& res) {
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  const auto email = http::required_string_field(*body, "email", kMaxEmailLength);
  if (!email) return http::reply_error(res, 422, email.error());
  if (!looks_like_email(*email)) return http::reply_error(res, 422, "Invalid email");
  const auto password = http::required_string_field(*body, "password", kMaxPasswordLength);
  if (!password) return http::reply_error(res, 422, password.error());
  if (password->size() < kMinPasswordLength) {
    return http::reply_error(res, 422, "Password must be at least 8 characters");
  }
  const auto username = http::required_string_field(*body, "username", kMaxUsernameLength);
  if (!username) return http::reply_error(res, 422, username.error());
  if (username->find_first_not_of(" \t") == std::string::npos) return http::reply_error(res, 422, "Invalid username");
  // The value is the one-time ticket of a finished Telegram attempt, never a bare account id.
  const auto ticket = http::string_field(*body, "telegram_linked_account_id", kMaxTicketLength);
  if (!ticket) return http::reply_error(res, 422, ticket.error());
  // Comes before the hashing turn, so a duplicate address is refused without the cost of a hash.
  if (db::find_user_by_email(ctx.db, *email)) return http::reply_error(res, 409, "Email already registered");

  const auto turn = security::HashingTurn::take();
  if (!turn) return reply_busy(res);
  // Hashing is slow on purpose, so it is finished before the transaction opens.
  const auto hash = security::hash_password(*password);
  if (!hash) return http::reply_error(res, 500, "Cannot create the account");
  const db::UserRow user{.id = new_id(),
                         .email = *email,
                         .username = *username,
                         .password_hash = *hash,
                         .role = "user",
                         .created_at = iso8601(ctx.now())};
  // Using up the ticket, inserting the user and linking the Telegram account belong together.
  // commit() is reached only when they have all succeeded, and every early return below skips it.
  auto transaction = db::Transaction::begin(ctx.db);
  if (!transaction) return http::reply_error(res, 500, "Cannot create the account");
  std::optional<std::string> telegram_account;
  if (*ticket) {
    telegram_account = db::take_signup_ticket(ctx.db, security::sha256_hex(**ticket), ctx.now());
    const auto account = telegram_account ? db::find_account(ctx.db, *telegram_account) : std::nullopt;
    // A ticket that yields no account, and an account already linked to a user, get the same
    // answer. The second test keeps one Telegram account from being tied to two users.
    if (!account || account->user_id) return http::reply_error(res, 422, "Invalid telegram_linked_account_id");
  }
  if (!db::insert_user(ctx.db, user)) return http::reply_error(res, 500, "Cannot create the account");
  // Must follow the insert, since the link refers to the new user's id.
  if (telegram_account && !db::link_account(ctx.db, *telegram_account, user.id)) {
    return http::reply_error(res, 500, "Cannot create the account");
  }
  if (!transaction->commit()) return http::reply_error(res, 500, "Cannot create the account");
  http::reply_json(res, 201, http::Views(ctx, http::request_origin(req)).user(*db::find_user(ctx.db, user.id)));
}

void refresh_tokens(http::Context& ctx, const Request& req, Response& res) {
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  const auto token = http::required_string_field(*body, "refresh_token", kMaxRefreshTokenLength);
  if (!token) return http::reply_error(res, 422, token.error());
  const auto hash = security::sha256_hex(*token);
  const auto stored = db::find_refresh_token(ctx.db, hash);
  // The expiry moment itself is already too late: a token with expires_at 1000 is refused when now
  // is 1000.
  if (!stored || stored->expires_at <= ctx.now()) return http::reply_error(res, 401, "Invalid refresh token");
  // A spent token played back means two holders: end the whole sign-in.
  if (stored->spent || !db::spend_refresh_token(ctx.db, hash)) {
    (void)db::revoke_refresh_family(ctx.db, stored->family);
    return http::reply_error(res, 401, "Invalid refresh token");
  }
  // The account is looked up on every refresh, so a ban stops the sign-in at its next refresh. By
  // then the presented token is already spent.
  const auto user = db::find_user(ctx.db, stored->user_id);
  if (!user || !user->is_active) return http::reply_error(res, 401, "Invalid refresh token");
  // Keeping the family ties the new pair to the old tokens, so a later replay of an old one
  // revokes this pair as well.
  const auto pair = issue_token_pair(ctx, user->id, stored->family);
  if (!pair) return http::reply_error(res, 500, "Cannot issue tokens");
  http::reply_json(res, 200, *pair);
}

void sign_out(http::Context& ctx, const Request& req, Response& res) {
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  const auto token = http::required_string_field(*body, "refresh_token", kMaxRefreshTokenLength);
  if (!token) return http::reply_error(res, 422, token.error());
  // An unknown token falls through to the 204, so repeating a sign-out does no harm. Neither
  // expiry nor the spent mark is looked at, because any token of the family is enough to end it.
  if (const auto stored = db::find_refresh_token(ctx.db, security::sha256_hex(*token))) {
    if (auto ok = db::revoke_refresh_family(ctx.db, stored->family); !ok) {
      return http::reply_error(res, 500, "Cannot sign out");
    }
  }
  http::reply_no_content(res);
}

}  // namespace vantix::service::routes
