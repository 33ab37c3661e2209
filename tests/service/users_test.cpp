/*
 * Renames a signed-in user through PATCH and checks which names and requests are refused.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Users : public ServiceTest {};

TEST_F(Users, ProfileNameChanges) {
  const auto token = new_user_token("renamer");
  // Spaces around the name are trimmed, those inside stay.
  const auto renamed = send("PATCH", "/api/v1/users/me", R"({"username": "  Новое имя  "})", token);
  ASSERT_EQ(renamed.status, 200);
  EXPECT_EQ(renamed.body["username"], "Новое имя");
  EXPECT_EQ(send("PATCH", "/api/v1/users/me", R"({"username": ""})", token).body["detail"], "Invalid username");
  EXPECT_EQ(send("PATCH", "/api/v1/users/me", R"({"username": 12})", token).body["detail"], "Invalid username");
  // A body that cannot be parsed is told apart from a bad name by its status, and a request
  // without a token gets 401.
  EXPECT_EQ(send("PATCH", "/api/v1/users/me", "not json", token).status, 400);
  EXPECT_EQ(send("PATCH", "/api/v1/users/me", R"({"username": "x"})").status, 401);
}

}  // namespace
}  // namespace vantix::service::testing
