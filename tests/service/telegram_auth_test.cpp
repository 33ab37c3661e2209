/*
 * Walks Telegram sign-in over HTTP: an attempt is started, confirmed on the service's own page,
 * and its status then read with the session token. A confirmed attempt reports either "linked",
 * with a ticket to hand to sign-up, or "authorized", with tokens that are then used to read the
 * user's profile. The fixture tests share two helpers for the confirming and the reading, while
 * the last test starts its own service with default options, where the confirmation page does not
 * exist.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class TelegramAuth : public ServiceTest {};

// Confirms a Telegram attempt on the service's own page, as the person would.
void confirm(const std::string& deep_link, const std::string& account, const std::string& username = {}) {
  const auto path = ServiceTest::local_path(deep_link);
  const auto page = ServiceTest::get(path);
  // A failed ASSERT in this helper returns from the helper only; the calling test goes on and
  // fails at its own status check.
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.raw.find("Подтвердить"), std::string::npos);
  // The page's own path takes the answer, as a form and not as JSON. Both values go in without
  // escaping, so callers must pass text that needs none, such as "new" or "fresh_tg".
  const auto answer = ServiceTest::send("POST", path, "account=" + account + "&username=" + username, {},
                                        "application/x-www-form-urlencoded");
  EXPECT_EQ(answer.status, 200) << answer.raw;
}

std::string status_of(const std::string& session) {
  return ServiceTest::get("/api/v1/auth/telegram-auth-status?session_token=" + session).raw;
}

TEST_F(TelegramAuth, SignInWithANewAccountLeadsToSignUpThenSignIn) {
  const auto attempt = get("/api/v1/auth/telegram-auth-token").body;
  const std::string session = attempt["session_token"];
  EXPECT_EQ(attempt["expires_in"], 600);
  EXPECT_EQ(nlohmann::json::parse(status_of(session))["status"], "pending");
  confirm(attempt["deep_link"], "new", "fresh_tg");
  const auto linked = nlohmann::json::parse(status_of(session));
  ASSERT_EQ(linked["status"], "linked");
  const std::string ticket = linked["telegram_linked_account_id"];
  // Reading the linked answer uses the attempt up, so the ticket has to be kept from the first
  // reading.
  EXPECT_EQ(nlohmann::json::parse(status_of(session))["status"], "not_found");  // answered once

  const auto made = send("POST", "/api/v1/auth/signup",
                         nlohmann::json{{"email", "tg.person@example.test"},
                                        {"password", "long enough"},
                                        {"username", "tg person"},
                                        {"telegram_linked_account_id", ticket}}
                             .dump());
  ASSERT_EQ(made.status, 201);
  EXPECT_EQ(made.body["telegram_linked"], true);
  EXPECT_EQ(made.body["telegram_username"], "fresh_tg");
  // Email and username differ from the first sign-up, so the spent ticket is the only thing left
  // to refuse.
  const auto reused = send("POST", "/api/v1/auth/signup",
                           nlohmann::json{{"email", "tg.second@example.test"},
                                          {"password", "long enough"},
                                          {"username", "second"},
                                          {"telegram_linked_account_id", ticket}}
                               .dump());
  EXPECT_EQ(reused.body["detail"], "Invalid telegram_linked_account_id") << "a ticket works once";

  const auto again = get("/api/v1/auth/telegram-auth-token").body;
  // The person picks their Telegram account, now linked, on the confirmation page.
  const auto page = get(local_path(again["deep_link"])).raw;
  const auto name = page.find("> @fresh_tg (");
  ASSERT_NE(name, std::string::npos) << page;
  // Searches backwards from the label to the nearest value attribute and skips the 7 characters of
  // its opening text. With value="42"> @fresh_tg ( this lands on the 4, and the next quote ends
  // the account at 42.
  const auto value = page.rfind("value=\"", name) + 7;
  const std::string account = page.substr(value, page.find('"', value) - value);
  EXPECT_NE(account, ticket);
  confirm(again["deep_link"], account);
  // The same steps now end in "authorized" instead of "linked", because sign-up tied this account
  // to a user.
  const auto authorized = nlohmann::json::parse(status_of(again["session_token"]));
  ASSERT_EQ(authorized["status"], "authorized");
  EXPECT_EQ(get("/api/v1/users/me", authorized["tokens"]["access_token"]).body["email"], "tg.person@example.test");
}

TEST_F(TelegramAuth, LinkingWhileSignedIn) {
  const auto token = new_user_token("linker");
  // The attempt is requested with the user's token. That is why the "new" account below yields
  // "authorized" at once, with no ticket or sign-up between.
  const auto attempt = send("GET", "/api/v1/auth/telegram-auth-token", "", token).body;
  confirm(attempt["deep_link"], "new");
  const auto answer = nlohmann::json::parse(status_of(attempt["session_token"]));
  ASSERT_EQ(answer["status"], "authorized");
  const auto me = get("/api/v1/users/me", answer["tokens"]["access_token"]).body;
  EXPECT_EQ(me["username"], "linker");
  EXPECT_EQ(me["telegram_linked"], true);
}

TEST_F(TelegramAuth, StatusOfUnknownAndMissingAttempts) {
  // An unknown session is an ordinary status answer, while leaving the parameter out is an error
  // with a detail text.
  EXPECT_EQ(nlohmann::json::parse(status_of("0123abcd"))["status"], "not_found");
  EXPECT_EQ(get("/api/v1/auth/telegram-auth-status").body["detail"], "Missing session_token");
  EXPECT_EQ(get("/dev/telegram/0123abcd").status, 404);
}

TEST(TelegramSimulation, AbsentUnlessAskedFor) {
  RunningService service;
  auto client = service.client();
  const auto attempt = nlohmann::json::parse(client.Get("/api/v1/auth/telegram-auth-token")->body);
  const std::string session = attempt["session_token"];
  const auto path = "/dev/telegram/" + session;
  EXPECT_EQ(client.Get(path)->status, 404);
  // A stranger confirming as the demo user's linked Telegram account gets nothing.
  EXPECT_EQ(client.Post(path, "account=100003", "application/x-www-form-urlencoded")->status, 404);
  // Still "pending" shows that the refused POST did not change the attempt.
  const auto status = client.Get("/api/v1/auth/telegram-auth-status?session_token=" + session);
  EXPECT_EQ(nlohmann::json::parse(status->body)["status"], "pending");
}

}  // namespace
}  // namespace vantix::service::testing
