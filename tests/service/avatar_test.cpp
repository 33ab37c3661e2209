/*
 * Takes a user's avatar through the whole HTTP exchange: ask for an upload address, PUT the bytes
 * to it, then POST the object key to make them the avatar. The first test walks one image along
 * that path and tries refusals around the successful steps. The second repeats the exchange over a
 * table of byte strings to show which contents are accepted and what type they are served with.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Avatar : public ServiceTest {};

TEST_F(Avatar, UploadThroughAPresignedAddress) {
  const auto token = new_user_token("face");
  const auto address = send("POST", "/api/v1/users/me/avatar/upload-url", "", token).body;
  const std::string key = address["object_key"];
  const auto put_path = local_path(address["upload_url"]);
  // Only the eight leading bytes are those of a PNG, so the accepted upload below shows that the
  // picture is not decoded.
  const std::string image = "\x89PNG\r\n\x1a\nnot really a picture";

  EXPECT_EQ(send("PUT", put_path, image, {}, "text/plain").status, 415);
  // 5 * 1024 * 1024 + 1 is 5242881, one byte over 5 MiB. The bytes are no image either, so 413
  // also shows that size is judged before content.
  EXPECT_EQ(send("PUT", put_path, std::string(5 * 1024 * 1024 + 1, 'x'), {}, "image/png").status, 413);
  EXPECT_EQ(send("PUT", put_path + "0", image, {}, "image/png").body["detail"], "Invalid signature");
  EXPECT_EQ(send("POST", "/api/v1/users/me/avatar", nlohmann::json{{"object_key", key}}.dump(), token).body["detail"],
            "Invalid object_key");  // nothing uploaded yet
  // The refused PUTs above have not used up the address.
  ASSERT_EQ(send("PUT", put_path, image, {}, "image/png").status, 200);

  const auto user = send("POST", "/api/v1/users/me/avatar", nlohmann::json{{"object_key", key}}.dump(), token);
  ASSERT_EQ(user.status, 200);
  EXPECT_EQ(user.body["avatar_path"], key);
  const auto avatar = get(local_path(user.body["avatar_url"]));
  EXPECT_EQ(avatar.raw, image);
  EXPECT_EQ(avatar.headers.find("Content-Type")->second, "image/png");
  EXPECT_EQ(avatar.headers.find("X-Content-Type-Options")->second, "nosniff");
  EXPECT_EQ(avatar.headers.find("Content-Security-Policy")->second, "sandbox");
  // find()->second would dereference end() for an absent header, so absence is checked by count.
  EXPECT_EQ(avatar.headers.count("Content-Disposition"), 0u);

  const auto other = new_user_token("thief");
  EXPECT_EQ(send("POST", "/api/v1/users/me/avatar", nlohmann::json{{"object_key", key}}.dump(), other).status, 422);
  EXPECT_EQ(send("DELETE", "/api/v1/users/me/avatar", "", token).status, 204);
  EXPECT_TRUE(get("/api/v1/users/me", token).body["avatar_url"].is_null());
}

TEST_F(Avatar, OnlyRasterImagesAreStoredAsImages) {
  const auto token = new_user_token("painter");
  struct Case {
    std::string bytes;
    std::string declared;
    int status;
    // Empty for refused rows, which leave the loop before it is read. JPEG bytes declared as
    // image/png must come back as image/jpeg.
    std::string stored_type;
  };
  const std::vector<Case> cases = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>)", "image/svg+xml", 415, ""},
      {"<html><script>alert(1)</script></html>", "image/png", 415, ""},
      {"GIF89a....", "image/gif", 415, ""},
      {"", "image/png", 415, ""},
      {"\xff\xd8\xff\xe0 jpeg", "image/png", 200, "image/jpeg"},
      {std::string("RIFF\0\0\0\0WEBPVP8 ", 16), "image/webp", 200, "image/webp"},
  };
  for (const auto& c : cases) {
    const auto address = send("POST", "/api/v1/users/me/avatar/upload-url", "", token).body;
    const auto put = send("PUT", local_path(address["upload_url"]), c.bytes, {}, c.declared);
    ASSERT_EQ(put.status, c.status) << c.bytes;
    if (c.status != 200) {
      EXPECT_EQ(put.body["detail"], "Only PNG, JPEG and WebP images are accepted");
      continue;
    }
    const auto user =
        send("POST", "/api/v1/users/me/avatar", nlohmann::json{{"object_key", address["object_key"]}}.dump(), token);
    const auto stored = get(local_path(user.body["avatar_url"]));
    EXPECT_EQ(stored.headers.find("Content-Type")->second, c.stored_type);
  }
}

}  // namespace
}  // namespace vantix::service::testing
