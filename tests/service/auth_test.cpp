/*
 * Follows an account through sign-up, sign-in, refresh and logout, and checks what happens to
 * tokens that are altered, spent or expired. Most tests use the shared fixture and speak to the
 * service by HTTP. The last two start a service of their own, because they need a short token
 * lifetime with a movable clock, or low sign-in limits. A sign-in starts a family of refresh
 * tokens: each refresh spends one and issues the next, and replaying a spent one or logging out
 * ends that family while other sign-ins of the same account go on.
 */
#include <atomic>
#include <cstdint>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Auth : public ServiceTest {};

nlohmann::json credentials(const std::string& email, const std::string& password) {
  return {{"email", email}, {"password", password}};
}

TEST_F(Auth, DemoAccountsSignInWithTheirRoles) {
  for (const std::string role : {"user", "artist", "moderator", "partner", "admin"}) {
    const auto me = get("/api/v1/users/me", sign_in(role));
    ASSERT_EQ(me.status, 200) << role;
    EXPECT_EQ(me.body["role"], role);
    EXPECT_EQ(me.body["email"], role + "@vantix.local");
  }
}

TEST_F(Auth, SignInRefusals) {
  struct Case {
    std::string body;
    int status;
    std::string detail;
  };
  // An unknown address and a wrong password get the same answer, so it does not reveal which
  // addresses have an account. The fifth body lacks its closing brace, and the last is valid JSON
  // but no object; both give 400.
  const std::vector<Case> cases = {
      {credentials("user@vantix.local", "wrong").dump(), 401, "Invalid email or password"},
      {credentials("nobody@vantix.local", "vantix-demo").dump(), 401, "Invalid email or password"},
      {R"({"email": "user@vantix.local"})", 422, "Missing password"},
      {R"({"email": 5, "password": "x"})", 422, "Invalid email"},
      {R"({"email": "user@vantix.local", "password": "vantix-demo")", 400, "Request body must be a JSON object"},
      {"[]", 400, "Request body must be a JSON object"},
  };
  for (const auto& c : cases) {
    const auto answer = send("POST", "/api/v1/auth/signin", c.body);
    EXPECT_EQ(answer.status, c.status) << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.body;
  }
}

TEST_F(Auth, SignUpMakesAnAccountOnce) {
  // The unknown field is ignored rather than refused, and the Cyrillic name must come back
  // unchanged.
  const nlohmann::json body = {{"email", "new.person@example.test"},
                               {"password", "correct horse"},
                               {"username", "Новый"},
                               {"unknown_field", true}};
  const auto made = send("POST", "/api/v1/auth/signup", body.dump());
  ASSERT_EQ(made.status, 201) << made.raw;
  EXPECT_EQ(made.body["username"], "Новый");
  EXPECT_EQ(made.body["role"], "user");
  EXPECT_EQ(made.body["telegram_linked"], false);
  EXPECT_EQ(send("POST", "/api/v1/auth/signup", body.dump()).body["detail"], "Email already registered");
  // Signing in with other capitals works, so addresses are matched without regard to case.
  EXPECT_EQ(send("POST", "/api/v1/auth/signin", credentials("NEW.person@example.test", "correct horse").dump()).status,
            200);

  struct Case {
    nlohmann::json body;
    std::string detail;
  };
  // Each body has a single thing wrong, so the detail can be tied to it; "short", for instance,
  // has 5 of the 8 characters needed.
  const std::vector<Case> cases = {
      {{{"email", "a@b.test"}, {"password", "short"}, {"username", "x"}}, "Password must be at least 8 characters"},
      {{{"email", "not-an-email"}, {"password", "long enough"}, {"username", "x"}}, "Invalid email"},
      {{{"email", "a@b.test"}, {"password", "long enough"}, {"username", "   "}}, "Invalid username"},
      {{{"email", "a@b.test"}, {"password", "long enough"}}, "Missing username"},
      {{{"email", "a@b.test"}, {"password", "long enough"}, {"username", "x"}, {"telegram_linked_account_id", "1"}},
       "Invalid telegram_linked_account_id"},
      // A real unlinked account's bare id is no proof of owning it.
      {{{"email", "a@b.test"},
        {"password", "long enough"},
        {"username", "x"},
        {"telegram_linked_account_id", "100001"}},
       "Invalid telegram_linked_account_id"},
  };
  for (const auto& c : cases) {
    const auto answer = send("POST", "/api/v1/auth/signup", c.body.dump());
    EXPECT_EQ(answer.status, 422) << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.body;
  }
}

TEST_F(Auth, RefreshRotatesTheRefreshToken) {
  const auto pair = send("POST", "/api/v1/auth/signin", credentials("user@vantix.local", "vantix-demo").dump()).body;
  const auto renewed =
      send("POST", "/api/v1/auth/refresh", nlohmann::json{{"refresh_token", pair["refresh_token"]}}.dump());
  ASSERT_EQ(renewed.status, 200);
  EXPECT_NE(renewed.body["refresh_token"], pair["refresh_token"]);
  EXPECT_EQ(get("/api/v1/users/me", renewed.body["access_token"]).status, 200);
  // The first refresh spent this token, so using it again fails although it was valid a moment
  // ago.
  const auto reused =
      send("POST", "/api/v1/auth/refresh", nlohmann::json{{"refresh_token", pair["refresh_token"]}}.dump());
  EXPECT_EQ(reused.status, 401);
  EXPECT_EQ(reused.body["detail"], "Invalid refresh token");
  EXPECT_EQ(send("POST", "/api/v1/auth/refresh", "{}").body["detail"], "Missing refresh_token");
}

// Returns just the body: callers recognise success by the token fields and refusal by "detail". It
// takes JSON so that a token from an earlier answer can be passed on as it is.
nlohmann::json refresh(const nlohmann::json& refresh_token) {
  return ServiceTest::send("POST", "/api/v1/auth/refresh", nlohmann::json{{"refresh_token", refresh_token}}.dump())
      .body;
}

TEST_F(Auth, ASpentRefreshTokenPlayedBackEndsItsSignInOnly) {
  // Two sign-ins of the same account give two separate families, one to be ended and one to
  // survive.
  const auto stolen = send("POST", "/api/v1/auth/signin", credentials("user@vantix.local", "vantix-demo").dump()).body;
  const auto other = send("POST", "/api/v1/auth/signin", credentials("user@vantix.local", "vantix-demo").dump()).body;
  const auto owners = refresh(stolen["refresh_token"]);
  // Stops here if the refresh failed, because reading a missing key from a const JSON object is
  // undefined.
  ASSERT_TRUE(owners.contains("refresh_token")) << owners;

  EXPECT_EQ(refresh(stolen["refresh_token"])["detail"], "Invalid refresh token");  // played back
  // This token was never used. It is refused only because its spent predecessor was played back in
  // the line above, so the two checks cannot change places.
  EXPECT_EQ(refresh(owners["refresh_token"])["detail"], "Invalid refresh token");  // its family is over
  EXPECT_TRUE(refresh(other["refresh_token"]).contains("access_token"));           // another sign-in lives on
}

TEST_F(Auth, LogoutEndsTheSignIn) {
  const auto first = send("POST", "/api/v1/auth/signin", credentials("user@vantix.local", "vantix-demo").dump()).body;
  const auto other = send("POST", "/api/v1/auth/signin", credentials("user@vantix.local", "vantix-demo").dump()).body;
  // Logging out with a refreshed token shows that the sign-in can be ended by its current token,
  // not just by its first.
  const auto renewed = refresh(first["refresh_token"]);
  const auto logout = [](const nlohmann::json& token) {
    return send("POST", "/api/v1/auth/logout", nlohmann::json{{"refresh_token", token}}.dump());
  };
  EXPECT_EQ(logout(renewed["refresh_token"]).status, 204);
  EXPECT_EQ(refresh(renewed["refresh_token"])["detail"], "Invalid refresh token");
  EXPECT_EQ(logout(renewed["refresh_token"]).status, 204);  // twice is fine
  EXPECT_EQ(logout("never-issued").status, 204);
  EXPECT_EQ(send("POST", "/api/v1/auth/logout", "{}").body["detail"], "Missing refresh_token");
  EXPECT_TRUE(refresh(other["refresh_token"]).contains("access_token"));
}

TEST_F(Auth, BadTokensAreRefusedEverywhere) {
  const auto token = sign_in("user");
  std::string tampered = token;
  // Changes exactly one character, a third of the way in. The test for 'A' makes sure the new
  // character differs from the old one.
  tampered[tampered.size() / 3] = tampered[tampered.size() / 3] == 'A' ? 'B' : 'A';
  // The sample list also answers without any token, so a 401 there shows that a bad token is not
  // treated as an anonymous visit.
  for (const auto& path : {"/api/v1/users/me", "/api/v1/samples", "/api/v1/sample-packs/x"}) {
    for (const auto& bad : {tampered, std::string("garbage"), std::string()}) {
      // The header is set by hand, so the empty token is sent as a Bearer header too. That differs
      // from sending no header, which gets "Not authenticated" below.
      auto client = service_->client();
      const auto result = client.Get(path, {{"Authorization", "Bearer " + bad}});
      ASSERT_TRUE(result);
      EXPECT_EQ(result->status, 401) << path;
      EXPECT_EQ(nlohmann::json::parse(result->body)["detail"], "Invalid token") << path;
    }
  }
  EXPECT_EQ(get("/api/v1/users/me").body["detail"], "Not authenticated");
}

TEST(AuthTokenLifetime, AnExpiredAccessTokenIsRefusedAndRefreshStillWorks) {
  Options options;
  options.token_ttl_seconds = 60;
  // The service's time stands still until the test moves it, so a slow sign-in cannot age the token.
  std::atomic<std::int64_t> now{system_now()};
  // The clock is read on the service's threads while the test changes it, hence the atomic. It is
  // declared before the service and so outlives it, which the captured reference needs.
  RunningService service(options, [&now] { return now.load(); });
  auto client = service.client();
  const auto pair = nlohmann::json::parse(
      client.Post("/api/v1/auth/signin", credentials("user@vantix.local", "vantix-demo").dump(), "application/json")
          ->body);
  const httplib::Headers bearer = {{"Authorization", "Bearer " + pair["access_token"].get<std::string>()}};
  EXPECT_EQ(client.Get("/api/v1/users/me", bearer)->status, 200);
  // One second past the lifetime of 60.
  now += 61;
  const auto expired = client.Get("/api/v1/users/me", bearer);
  EXPECT_EQ(expired->status, 401);
  EXPECT_EQ(nlohmann::json::parse(expired->body)["detail"], "Token expired");
  // The refresh token is not bound to the access token's lifetime, so the client can go on without
  // a new sign-in.
  const auto renewed = client.Post("/api/v1/auth/refresh",
                                   nlohmann::json{{"refresh_token", pair["refresh_token"]}}.dump(), "application/json");
  EXPECT_EQ(renewed->status, 200);
  EXPECT_EQ(nlohmann::json::parse(renewed->body)["expires_in"], 60);
}

TEST(SignInLimits, FailuresAreLimitedPerAccountAndPerAddress) {
  Options options;
  // The account limit is the lower one, so it can be reached first while the address still has
  // room for 2 more failures.
  options.sign_in_attempts_per_account = 3;
  options.sign_in_attempts_per_address = 5;
  RunningService service(options);
  auto client = service.client();
  auto attempt = [&client](const std::string& role, const std::string& password) {
    return client.Post("/api/v1/auth/signin", credentials(role + "@vantix.local", password).dump(), "application/json");
  };
  // Four successes are one more than the account limit, so they would trip it if they counted.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(attempt("user", "vantix-demo")->status, 200) << "successes use up nothing";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(attempt("user", "wrong")->status, 401);

  // Even the right password is refused once the account has 3 failures.
  const auto account_refused = attempt("user", "vantix-demo");
  EXPECT_EQ(account_refused->status, 429);
  EXPECT_EQ(nlohmann::json::parse(account_refused->body)["detail"], "Too many sign-in attempts, try again later");
  // The wait is given in whole seconds and cannot be longer than the window in which failures are
  // counted.
  const auto wait = std::stoi(account_refused->get_header_value("Retry-After"));
  EXPECT_GT(wait, 0);
  EXPECT_LE(wait, options.sign_in_window_seconds);

  // These bring the address to 3 + 2 = 5 failures while the artist account stays at 2, below its
  // own limit. Both still get 401, so the attempt refused with 429 above was not counted as a
  // failure.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(attempt("artist", "wrong")->status, 401);
  // The admin account has no failures of its own and the password is right, so only the address
  // limit can refuse this.
  const auto address_refused = attempt("admin", "vantix-demo");
  EXPECT_EQ(address_refused->status, 429);
  EXPECT_TRUE(address_refused->has_header("Retry-After"));
}

}  // namespace
}  // namespace vantix::service::testing
