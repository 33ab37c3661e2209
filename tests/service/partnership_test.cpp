/*
 * Follows a partner's profile through the service: refusal for an ordinary user, a logo upload,
 * saving the logo with a channel link, and then partial and invalid changes. The upload address
 * comes first, because its object_key is the value that the later PATCH saves as logo_path.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Partnership : public ServiceTest {};

TEST_F(Partnership, BelongsToPartners) {
  EXPECT_EQ(get("/api/v1/me/partnership", sign_in("user")).body["detail"], "Partner role required");
  const auto partner = sign_in("partner");
  const auto empty = get("/api/v1/me/partnership", partner);
  ASSERT_EQ(empty.status, 200);

  const auto address = send("POST", "/api/v1/me/partnership/logo/upload-url", "", partner).body;
  // The explicit length of 20 keeps the four zero bytes, where a plain C string would stop after
  // RIFF.
  const std::string logo("RIFF\0\0\0\0WEBPVP8 logo", 20);
  ASSERT_EQ(send("PUT", local_path(address["upload_url"]), logo, {}, "image/webp").status, 200);
  const auto saved =
      send("PATCH", "/api/v1/me/partnership",
           nlohmann::json{{"telegram_channel_url", "https://t.me/vantix_partner"}, {"logo_path", address["object_key"]}}
               .dump(),
           partner);
  ASSERT_EQ(saved.status, 200) << saved.raw;
  EXPECT_EQ(saved.body["logo_path"], address["object_key"]);
  EXPECT_EQ(get(local_path(saved.body["logo_url"])).raw, logo);

  // A field sent as null is cleared, while one left out, here logo_path, keeps its value.
  const auto cleared = send("PATCH", "/api/v1/me/partnership", R"({"telegram_channel_url": null})", partner).body;
  EXPECT_TRUE(cleared["telegram_channel_url"].is_null());
  EXPECT_EQ(cleared["logo_path"], address["object_key"]);
  // The first literal needs the delimiter j because its text contains a closing bracket followed
  // by a quote, which would end a plain raw string early.
  for (const auto& bad : {R"j({"telegram_channel_url": "javascript:alert(1)"})j", R"({"logo_path": "covers/x.png"})",
                          R"({"telegram_channel_url": 7})"}) {
    EXPECT_EQ(send("PATCH", "/api/v1/me/partnership", bad, partner).status, 422) << bad;
  }
}

}  // namespace
}  // namespace vantix::service::testing
