/*
 * Carries a sign-in or linking attempt from start to outcome as a database row found by a random
 * session token. start_telegram_auth stores it as pending, the page behind the deep link lists the
 * accounts, the post of its form settles it as authorized, linked or failed, and
 * telegram_auth_status reports the outcome to whoever asks with the token. A user id on the
 * attempt makes it a linking one; without it the attempt is a sign-in. Tokens and tickets leave
 * only through the status call, so the confirm pages show just text.
 */
#include "service/db/telegram.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/routes/handlers.h"
#include "service/routes/token_pair.h"
#include "service/time_text.h"

// Telegram sign-in and linking, simulated: the deep link opens a page of this
// service where a person confirms as a known Telegram account or a new one.
namespace vantix::service::routes {
namespace {

// Ten minutes, for the attempt and again, counted from the status call, for the sign-up ticket.
constexpr std::int64_t kAttemptSeconds = 600;
constexpr char kConfirmPath[] = "/dev/telegram/";

std::string html_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Escapes the title but inserts `body` as raw markup, so callers must put stored or received text
// through html_escape first.
void reply_page(Response& res, int status, const std::string& title, const std::string& body) {
  res.status = status;
  res.set_content("<!doctype html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>" + html_escape(title) +
                      "</title><style>body{font-family:sans-serif;background:#0b0b0f;color:#eee;max-width:36rem;"
                      "margin:3rem auto;padding:0 1rem}button{background:#229ED9;color:#fff;border:0;padding:.6rem "
                      "1.2rem;border-radius:.4rem;font-size:1rem}label{display:block;margin:.4rem 0}</style></head>"
                      "<body><h1>" +
                      html_escape(title) + "</h1>" + body + "</body></html>",
                  "text/html; charset=utf-8");
}

// The attempt, if it can still be confirmed; otherwise answers the page itself.
std::optional<db::TelegramAttemptRow> open_attempt(http::Context& ctx, const Request& req, Response& res) {
  auto attempt = db::find_attempt(ctx.db, req.matches[1]);
  if (!attempt) {
    reply_page(res, 404, "Telegram", "<p>Попытка входа не найдена.</p>");
    return std::nullopt;
  }
  // Only a pending attempt passes, so posting the form again after a decision gets 410. The last
  // second still counts: with expires_at 1600, a request at 1600 passes and one at 1601 does not.
  if (attempt->status != "pending" || attempt->expires_at < ctx.now()) {
    reply_page(res, 410, "Telegram", "<p>Эта ссылка больше не действует.</p>");
    return std::nullopt;
  }
  return attempt;
}

std::string new_account_id() {
  // Telegram ids are numbers; 9 digits from random bytes keep them apart from the demo ones.
  const std::string hex = security::random_hex(4);
  // The remainder is 0 to 899999999, so the sum has nine digits whatever was drawn: ffffffff is
  // 4294967295, which leaves 694967295 and gives 794967295.
  return std::to_string(100000000 + std::stoul(hex, nullptr, 16) % 900000000);
}

}  // namespace

void start_telegram_auth(http::Context& ctx, const Request& req, Response& res) {
  std::optional<db::UserRow> caller;
  // Signing in is optional here: with a caller the attempt will link to that user, without one it
  // will sign somebody in.
  if (!http::identify_optional(ctx, req, res, caller)) return;
  const db::TelegramAttemptRow attempt{.session_token = security::random_hex(24),
                                       .user_id = caller ? std::optional(caller->id) : std::nullopt,
                                       .status = "pending",
                                       .expires_at = ctx.now() + kAttemptSeconds};
  if (!db::insert_attempt(ctx.db, attempt)) return http::reply_error(res, 500, "Cannot start the attempt");
  http::reply_json(res, 200,
                   {{"deep_link", http::request_origin(req) + kConfirmPath + attempt.session_token},
                    {"session_token", attempt.session_token},
                    {"expires_in", kAttemptSeconds}});
}

void telegram_auth_status(http::Context& ctx, const Request& req, Response& res) {
  const auto token = http::text_param(req, "session_token", 128);
  // The result has two layers: an error for a parameter that was refused, and an empty optional
  // for one that was not given. Both must be ruled out before the double dereference below.
  if (!token) return http::reply_error(res, 422, token.error());
  if (!*token) return http::reply_error(res, 422, "Missing session_token");
  const auto attempt = db::find_attempt(ctx.db, **token);
  if (!attempt) return http::reply_json(res, 200, {{"status", "not_found"}});
  if (attempt->status == "pending") {
    // Expiry matters only while the attempt is pending; a decided one goes on to be answered below
    // even if its time has passed since.
    return http::reply_json(res, 200, {{"status", attempt->expires_at < ctx.now() ? "expired" : "pending"}});
  }
  // A decided attempt is answered once; its tokens are not handed out twice.
  if (!db::delete_attempt(ctx.db, attempt->session_token))
    return http::reply_error(res, 500, "Cannot read the attempt");
  // The row is gone from here on, so a failure further down cannot be retried with this token: the
  // next call gets not_found and a new attempt is needed.
  if (attempt->status == "linked") {
    // Sign-up proves the choice with this ticket; the bare account id would let anyone claim the account.
    const auto ticket = security::random_hex(24);
    // The database gets only the hash of the ticket; the ticket itself exists just in the reply.
    if (!db::insert_signup_ticket(ctx.db, security::sha256_hex(ticket), *attempt->account_id,
                                  ctx.now() + kAttemptSeconds)) {
      return http::reply_error(res, 500, "Cannot read the attempt");
    }
    return http::reply_json(res, 200, {{"status", "linked"}, {"telegram_linked_account_id", ticket}});
  }
  // A refused link reads as expired to the client; the person was told the real reason on the
  // confirm page.
  if (attempt->status == "failed") return http::reply_json(res, 200, {{"status", "expired"}});
  // Read again rather than taken from the attempt, so the tokens go to the user the account
  // belongs to now. An account that is gone or has no user ends as expired.
  const auto account = db::find_account(ctx.db, *attempt->account_id);
  if (!account || !account->user_id) return http::reply_json(res, 200, {{"status", "expired"}});
  const auto pair = issue_token_pair(ctx, *account->user_id);
  if (!pair) return http::reply_error(res, 500, "Cannot issue tokens");
  http::reply_json(res, 200, {{"status", "authorized"}, {"tokens", *pair}});
}

void telegram_confirm_page(http::Context& ctx, const Request& req, Response& res) {
  const auto attempt = open_attempt(ctx, req, res);
  if (!attempt) return;
  std::string accounts;
  for (const auto& account : db::list_accounts(ctx.db)) {
    // An account without a username is shown by its id. The name is still raw here and is escaped
    // where it enters the markup.
    const auto name = "@" + account.username.value_or(account.id);
    accounts += "<label><input type=\"radio\" name=\"account\" value=\"" + html_escape(account.id) + "\"> " +
                html_escape(name) + (account.user_id ? " (привязан к пользователю)" : "") + "</label>";
  }
  // The form has no action, so the browser posts it back to the page's own address, which carries
  // the session token.
  reply_page(res, 200, "Подтверждение Telegram",
             std::string("<p>") +
                 (attempt->user_id ? "Привязка Telegram к вашему аккаунту VANTIX." : "Вход в VANTIX.") +
                 "</p><form method=\"post\">" + accounts +
                 "<label><input type=\"radio\" name=\"account\" value=\"new\" checked> Новый аккаунт Telegram: "
                 "<input name=\"username\" placeholder=\"имя пользователя\"></label>"
                 "<p><button type=\"submit\">Подтвердить</button></p></form>");
}

void telegram_confirm(http::Context& ctx, const Request& req, Response& res) {
  // Checked again on the post, since the attempt may have run out or been decided while the page
  // was open.
  const auto attempt = open_attempt(ctx, req, res);
  if (!attempt) return;
  const auto choice = req.get_param_value("account");
  std::optional<db::TelegramAccountRow> account;
  if (choice == "new") {
    const auto username = req.get_param_value("username");
    // A username that is empty or over 64 bytes is dropped, not refused; the account is then
    // listed by its id.
    account = db::TelegramAccountRow{new_account_id(),
                                     username.empty() || username.size() > 64 ? std::nullopt : std::optional(username),
                                     std::nullopt};
    if (!db::insert_account(ctx.db, *account, iso8601(ctx.now()))) {
      return reply_page(res, 500, "Telegram", "<p>Не удалось создать аккаунт.</p>");
    }
  } else {
    account = db::find_account(ctx.db, choice);
    if (!account) return reply_page(res, 422, "Telegram", "<p>Выберите аккаунт.</p>");
  }

  std::string status;
  if (attempt->user_id) {
    // Only a different owner is a conflict. An account of user A fails for an attempt by user B,
    // while A confirming it again simply links it once more.
    if (account->user_id && account->user_id != attempt->user_id) {
      status = "failed";
    } else {
      if (!db::link_account(ctx.db, account->id, *attempt->user_id)) {
        return reply_page(res, 500, "Telegram", "<p>Не удалось привязать аккаунт.</p>");
      }
      status = "authorized";
    }
  } else {
    // A sign-in needs an account that already has a user. One without becomes "linked", which the
    // status call turns into a ticket for sign-up.
    status = account->user_id ? "authorized" : "linked";
  }
  // A failure is stored too, before its page is sent, so that the waiting client also learns the
  // attempt is over.
  if (!db::resolve_attempt(ctx.db, attempt->session_token, status, account->id)) {
    return reply_page(res, 500, "Telegram", "<p>Не удалось сохранить ответ.</p>");
  }
  if (status == "failed") {
    return reply_page(res, 409, "Telegram", "<p>Этот аккаунт Telegram привязан к другому пользователю.</p>");
  }
  reply_page(res, 200, "Готово", "<p>Подтверждено. Вернитесь в VANTIX.</p>");
}

}  // namespace vantix::service::routes
