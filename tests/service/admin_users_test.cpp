/*
 * Checks how an admin lists, promotes, bans and edits users, with attention to when a change
 * reaches tokens that are already issued. Tests act with two tokens: the admin's makes the change,
 * and the affected user's, obtained beforehand, shows its effect. That order matters, because a
 * token fetched after the change would prove nothing about older ones.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class AdminUsers : public ServiceTest {
 protected:
  void SetUp() override { admin_ = sign_in("admin"); }
  std::string admin_;
};

TEST_F(AdminUsers, ListSearchesEmailAndNameAndPages) {
  const auto all = get("/api/v1/admin/users?limit=100", admin_);
  ASSERT_EQ(all.status, 200) << all.raw;
  // The five demo accounts, one for each role, are the least that can be there.
  EXPECT_GE(all.body["total"].get<int>(), 5);
  for (const auto& user : all.body["items"]) {
    for (const char* field : {"id", "username", "email", "role", "is_active", "telegram_linked", "created_at"}) {
      EXPECT_TRUE(user.contains(field)) << field;
    }
  }
  // The query is in capitals and the address is not, so the match ignores case. The exact total
  // guards the access to the first item.
  const auto by_email = get("/api/v1/admin/users?q=MODERATOR@vantix", admin_).body;
  ASSERT_EQ(by_email["total"], 1);
  EXPECT_EQ(by_email["items"][0]["role"], "moderator");
  new_user_token("Zebrafinch");
  EXPECT_EQ(get("/api/v1/admin/users?q=zebrafin", admin_).body["items"][0]["username"], "Zebrafinch");
  const auto second = get("/api/v1/admin/users?limit=2&page=2", admin_).body;
  EXPECT_EQ(second["items"].size(), 2u);
  // Different first rows show that the page number moves the window.
  EXPECT_NE(second["items"][0]["id"], get("/api/v1/admin/users?limit=2&page=1", admin_).body["items"][0]["id"]);
}

TEST_F(AdminUsers, RoleChangeTakesEffectOnTheNextRequest) {
  const auto token = new_user_token("promoted");
  const auto id = get("/api/v1/users/me", token).body["id"].get<std::string>();
  EXPECT_EQ(get("/api/v1/admin/users", token).status, 403);
  const auto changed = send("PATCH", "/api/v1/admin/users/" + id, R"({"role": "admin"})", admin_);
  ASSERT_EQ(changed.status, 200) << changed.raw;
  EXPECT_EQ(changed.body["role"], "admin");
  // The same token that got 403 above now gets 200, so the role is taken from the account at each
  // request and not fixed when the token is issued.
  EXPECT_EQ(get("/api/v1/admin/users", token).status, 200);
  EXPECT_EQ(get("/api/v1/users/me", token).body["role"], "admin");
}

TEST_F(AdminUsers, BanEndsEveryTokenAtOnceAndUnbanLetsTheUserSignInAgain) {
  const auto email = "banned@example.test";
  ASSERT_EQ(send("POST", "/api/v1/auth/signup",
                 nlohmann::json{{"email", email}, {"password", "long-enough"}, {"username", "banned"}}.dump())
                .status,
            201);
  // Kept as text because the same sign-in is tried before the ban, during it and after it.
  const auto credentials = nlohmann::json{{"email", email}, {"password", "long-enough"}}.dump();
  const auto pair = send("POST", "/api/v1/auth/signin", credentials).body;
  const auto access = pair["access_token"].get<std::string>();
  const auto id = get("/api/v1/users/me", access).body["id"].get<std::string>();

  const auto banned = send("PATCH", "/api/v1/admin/users/" + id, R"({"is_active": false})", admin_);
  ASSERT_EQ(banned.status, 200) << banned.raw;
  EXPECT_EQ(banned.body["is_active"], false);
  // The access token has not expired; it is refused because of the account's state.
  const auto refused = get("/api/v1/users/me", access);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(refused.body["detail"], "Account is disabled");
  EXPECT_EQ(
      send("POST", "/api/v1/auth/refresh", nlohmann::json{{"refresh_token", pair["refresh_token"]}}.dump()).status,
      401);
  // The password is right, so the answer is 403 and not the 401 of a failed sign-in.
  EXPECT_EQ(send("POST", "/api/v1/auth/signin", credentials).status, 403);

  ASSERT_EQ(send("PATCH", "/api/v1/admin/users/" + id, R"({"is_active": true})", admin_).body["is_active"], true);
  // The access token from before the ban works again, which shows that the ban blocks the account
  // without spending this token. The refresh token is treated differently, as the next check
  // shows.
  EXPECT_EQ(get("/api/v1/users/me", access).status, 200);
  // The refresh token dropped by the ban stays dropped.
  EXPECT_EQ(
      send("POST", "/api/v1/auth/refresh", nlohmann::json{{"refresh_token", pair["refresh_token"]}}.dump()).status,
      401);
  EXPECT_EQ(send("POST", "/api/v1/auth/signin", credentials).status, 200);
}

TEST_F(AdminUsers, RefusedChangesLeaveTheUserAsItWas) {
  const auto user_id = get("/api/v1/users/me", sign_in("user")).body["id"].get<std::string>();
  const auto admin_id = get("/api/v1/users/me", admin_).body["id"].get<std::string>();
  struct Case {
    std::string id;
    std::string body;
    int status;
    std::string detail;
  };
  // The body with role admin and is_active 0 has one good field and one bad one: the good one must
  // not be applied alone. An empty object is refused too, and admins cannot lock themselves out by
  // changing their own role or state.
  const std::vector<Case> cases = {
      {user_id, R"({"role": "owner"})", 422, "Invalid role"},
      {user_id, R"({"role": 1})", 422, "Invalid role"},
      {user_id, R"({"is_active": "no"})", 422, "Invalid is_active"},
      {user_id, R"({"role": "admin", "is_active": 0})", 422, "Invalid is_active"},
      {user_id, R"({})", 422, "Nothing to change"},
      {user_id, "[", 400, "Request body must be a JSON object"},
      {"no-such-user", R"({"role": "artist"})", 404, "User not found"},
      {admin_id, R"({"is_active": false})", 409, "You cannot demote or ban your own account"},
      {admin_id, R"({"role": "user"})", 409, "You cannot demote or ban your own account"},
  };
  for (const auto& c : cases) {
    const auto answer = send("PATCH", "/api/v1/admin/users/" + c.id, c.body, admin_);
    EXPECT_EQ(answer.status, c.status) << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.body;
  }
  // Read back after all refusals; a half-applied body would show up here as the role admin.
  const auto user = get("/api/v1/users/me", sign_in("user")).body;
  EXPECT_EQ(user["role"], "user");
  EXPECT_EQ(user["is_active"], true);
  EXPECT_EQ(get("/api/v1/users/me", admin_).body["role"], "admin");
}

}  // namespace
}  // namespace vantix::service::testing
