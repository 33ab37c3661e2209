#include <fstream>
#include <iterator>

#include "service/db/telegram.h"
#include "service/security/signer.h"
#include "service/storage/signed_address.h"
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Files : public ServiceTest {
 protected:
  static std::string stored_bytes(const std::string& key) {
    std::ifstream in(service_->data_dir() / "storage" / key, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static security::Signer signer() { return *security::Signer::load_or_create(service_->data_dir().string()); }
};

TEST_F(Files, StreamAddressServesTheFileWithRanges) {
  const auto sample = first_sample();
  const std::string key = sample["file_path"];
  const auto bytes = stored_bytes(key);
  ASSERT_GT(bytes.size(), 1000u);
  const auto path = local_path(sample["stream_url"]);

  const auto whole = get(path);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.raw, bytes);

  auto client = service_->client();
  const auto part = client.Get(path.c_str(), {{"Range", "bytes=100-199"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, bytes.substr(100, 100));
  EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 100-199/" + std::to_string(bytes.size()));
  const auto tail = client.Get(path.c_str(), {{"Range", "bytes=-10"}});
  EXPECT_EQ(tail->body, bytes.substr(bytes.size() - 10));
  EXPECT_EQ(client.Get(path.c_str(), {{"Range", "bytes=99999999-"}})->status, 416);
}

TEST_F(Files, ContentTypesFollowTheFormat) {
  const auto samples = get("/api/v1/samples?limit=30");
  for (const auto& [extension, type] : std::vector<std::pair<std::string, std::string>>{
           {"wav", "audio/wav"}, {"mp3", "audio/mpeg"}, {"flac", "audio/flac"}}) {
    bool found = false;
    for (const auto& sample : samples.body["items"]) {
      const std::string file = sample["file_path"];
      if (!file.ends_with("." + extension)) continue;
      const auto answer = get(local_path(sample["stream_url"]));
      EXPECT_EQ(answer.headers.find("Content-Type")->second, type);
      found = true;
      break;
    }
    EXPECT_TRUE(found) << extension;
  }
}

TEST_F(Files, BadOrExpiredAddressesAreRefused) {
  const auto sample = first_sample();
  const std::string key = sample["file_path"];
  std::string path = local_path(sample["stream_url"]);
  const auto tampered = path.substr(0, path.size() - 2) + (path.ends_with("AA") ? "BB" : "AA");
  EXPECT_EQ(get(tampered).body["detail"], "Invalid signature");
  EXPECT_EQ(get("/storage/" + key).body["detail"], "Invalid signature");
  const auto expired = storage::read_address(signer(), "", key, 1000);
  EXPECT_EQ(get(expired).status, 403);
  EXPECT_EQ(get(expired).body["detail"], "Address expired");
  // A key cannot reach outside the storage folder, signed or not.
  const auto escape = storage::read_address(signer(), "", "../vantix.db", 4000000000);
  EXPECT_EQ(get(escape).status, 404);
  const auto secret = storage::read_address(signer(), "", "samples/../../secret.key", 4000000000);
  EXPECT_EQ(get(secret).status, 404);
}

TEST_F(Files, DownloadAddressRedirectsToTheFileAndIsRecorded) {
  const auto token = new_user_token("downloader");
  const auto sample = first_sample();
  const auto answer = get("/api/v1/samples/" + sample["id"].get<std::string>() + "/download", token);
  ASSERT_EQ(answer.status, 200) << answer.raw;
  auto client = service_->client();
  const auto redirect = client.Get(local_path(answer.body["download_url"]).c_str());
  ASSERT_EQ(redirect->status, 302);
  client.set_follow_location(true);
  const auto file = client.Get(local_path(answer.body["download_url"]).c_str());
  ASSERT_EQ(file->status, 200);
  EXPECT_EQ(file->body, stored_bytes(sample["file_path"]));
  EXPECT_NE(file->get_header_value("Content-Disposition").find(sample["filename"].get<std::string>()),
            std::string::npos);

  const auto history = get("/api/v1/users/me/downloads", token).body;
  EXPECT_EQ(history["total"], 1);
  EXPECT_EQ(history["items"][0]["id"], sample["id"]);
  get("/api/v1/samples/" + sample["id"].get<std::string>() + "/download", token);
  EXPECT_EQ(get("/api/v1/users/me/downloads", token).body["total"], 1);  // each sample once

  const auto tampered = local_path(answer.body["download_url"]) + "x";
  EXPECT_EQ(get(tampered).body["detail"], "Invalid signature");
}

// Clients verify a download against the record's size and SHA-256, and
// continue a broken one with a Range request through the download address.
TEST_F(Files, SampleRecordsCarryTheFileSizeAndHashAndDownloadsResume) {
  const auto token = new_user_token("resumer");
  for (const auto& sample : get("/api/v1/samples?limit=5").body["items"]) {
    const auto bytes = stored_bytes(sample["file_path"]);
    EXPECT_EQ(sample["file_size"], bytes.size());
    EXPECT_EQ(sample["sha256"], security::sha256_hex(bytes));
  }
  const auto sample = first_sample();
  const auto bytes = stored_bytes(sample["file_path"]);
  const auto answer = get("/api/v1/samples/" + sample["id"].get<std::string>() + "/download", token);
  auto client = service_->client();
  client.set_follow_location(true);
  const auto rest = client.Get(local_path(answer.body["download_url"]).c_str(), {{"Range", "bytes=1000-"}});
  ASSERT_EQ(rest->status, 206);
  EXPECT_EQ(rest->body, bytes.substr(1000));
}

std::string gated_sample(const std::string& pack_query) {
  const auto pack = ServiceTest::get("/api/v1/sample-packs?q=" + pack_query).body["items"][0];
  return ServiceTest::first_sample("/api/v1/samples?limit=1&pack_id=" + pack["id"].get<std::string>())["id"];
}

// Links a Telegram account to the signed-in user through the confirmation page.
void link_telegram(const std::string& token, const std::string& account) {
  const auto attempt = ServiceTest::send("GET", "/api/v1/auth/telegram-auth-token", "", token).body;
  ServiceTest::send("POST", ServiceTest::local_path(attempt["deep_link"]), "account=" + account, {},
                    "application/x-www-form-urlencoded");
  ASSERT_EQ(
      ServiceTest::get("/api/v1/auth/telegram-auth-status?session_token=" + attempt["session_token"].get<std::string>())
          .body["status"],
      "authorized");
}

TEST_F(Files, GatedPacksExplainWhyADownloadIsRefused) {
  const auto partner_pack_sample = "/api/v1/samples/" + gated_sample("deep%20house") + "/download";
  const auto closed_pack_sample = "/api/v1/samples/" + gated_sample("dubstep") + "/download";

  const auto anonymous = get(partner_pack_sample);
  EXPECT_EQ(anonymous.status, 403);
  EXPECT_EQ(anonymous.body["detail"]["code"], "telegram_not_linked");
  EXPECT_EQ(anonymous.body["detail"]["link"], "/profile");

  const auto token = new_user_token("listener");
  EXPECT_EQ(get(partner_pack_sample, token).body["detail"]["code"], "telegram_not_linked");
  link_telegram(token, "new");
  const auto unsubscribed = get(partner_pack_sample, token);
  EXPECT_EQ(unsubscribed.body["detail"]["code"], "subscription_required");
  EXPECT_EQ(unsubscribed.body["detail"]["channel_link"], "https://t.me/vantix_partner");
  EXPECT_EQ(get(closed_pack_sample, token).body["detail"]["code"], "bot_not_channel_admin");

  const auto fan = new_user_token("fan");
  link_telegram(fan, "100001");  // the demo account subscribed to @vantix_partner
  EXPECT_EQ(get(partner_pack_sample, fan).status, 200);
  EXPECT_EQ(get(partner_pack_sample, sign_in("partner")).status, 200);  // the pack's owner
}

TEST_F(Files, AGatedSampleStreamsOnlyToWhoMayDownloadIt) {
  const auto pack = get("/api/v1/sample-packs?q=deep%20house").body["items"][0]["id"].get<std::string>();
  const auto id = gated_sample("deep%20house");
  const auto fan = new_user_token("fan");
  // Not the demo subscriber: another test of this suite links that one.
  ASSERT_TRUE(db::subscribe(service_->app().database(), "@vantix_partner", "100002"));
  link_telegram(fan, "100002");
  struct Case {
    std::string who;
    std::string token;
    bool streams;
  };
  const std::vector<Case> cases = {
      {"anonymous", "", false},
      {"signed in, no Telegram", new_user_token("previewer"), false},
      {"subscriber", fan, true},
      {"owner", sign_in("partner"), true},
      {"moderator", sign_in("moderator"), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get("/api/v1/samples/" + id, c.token).body.contains("stream_url"), c.streams) << c.who;
    const auto listed = get("/api/v1/samples?limit=1&pack_id=" + pack, c.token).body["items"][0];
    EXPECT_EQ(listed.contains("stream_url"), c.streams) << c.who;
  }
  EXPECT_TRUE(get("/api/v1/samples/" + first_sample()["id"].get<std::string>()).body.contains("stream_url"))
      << "ungated samples stream to anyone";
}

TEST_F(Files, FavouritesToggleAndList) {
  const auto token = new_user_token("collector");
  const auto samples = get("/api/v1/samples?limit=3").body["items"];
  for (const auto& sample : samples) {
    EXPECT_EQ(send("POST", "/api/v1/samples/" + sample["id"].get<std::string>() + "/favorite", "", token).status, 204);
  }
  const std::string first = samples[0]["id"];
  EXPECT_EQ(send("POST", "/api/v1/samples/" + first + "/favorite", "", token).status, 204);  // already a favourite
  EXPECT_EQ(get("/api/v1/samples/" + first, token).body["is_favorite"], true);
  EXPECT_EQ(get("/api/v1/samples/" + first).body["is_favorite"], false);

  const auto page = get("/api/v1/users/me/favorites?limit=2", token).body;
  EXPECT_EQ(page["total"], 3);
  EXPECT_EQ(page["items"].size(), 2u);
  EXPECT_EQ(page["items"][0]["is_favorite"], true);
  EXPECT_EQ(get("/api/v1/users/me/favorites?limit=2&page=2", token).body["items"].size(), 1u);

  EXPECT_EQ(send("DELETE", "/api/v1/samples/" + first + "/favorite", "", token).status, 204);
  EXPECT_EQ(send("DELETE", "/api/v1/samples/" + first + "/favorite", "", token).status, 204);
  EXPECT_EQ(get("/api/v1/users/me/favorites", token).body["total"], 2);
  EXPECT_EQ(send("POST", "/api/v1/samples/" + first + "/favorite", "").status, 401);
  EXPECT_EQ(send("POST", "/api/v1/samples/unknown/favorite", "", token).status, 404);
}

TEST_F(Files, AvatarUploadThroughAPresignedAddress) {
  const auto token = new_user_token("face");
  const auto address = send("POST", "/api/v1/users/me/avatar/upload-url", "", token).body;
  const std::string key = address["object_key"];
  const auto put_path = local_path(address["upload_url"]);
  const std::string image = "\x89PNG\r\n\x1a\nnot really a picture";

  EXPECT_EQ(send("PUT", put_path, image, {}, "text/plain").status, 415);
  EXPECT_EQ(send("PUT", put_path, std::string(5 * 1024 * 1024 + 1, 'x'), {}, "image/png").status, 413);
  EXPECT_EQ(send("PUT", put_path + "0", image, {}, "image/png").body["detail"], "Invalid signature");
  EXPECT_EQ(send("POST", "/api/v1/users/me/avatar", nlohmann::json{{"object_key", key}}.dump(), token).body["detail"],
            "Invalid object_key");  // nothing uploaded yet
  ASSERT_EQ(send("PUT", put_path, image, {}, "image/png").status, 200);

  const auto user = send("POST", "/api/v1/users/me/avatar", nlohmann::json{{"object_key", key}}.dump(), token);
  ASSERT_EQ(user.status, 200);
  EXPECT_EQ(user.body["avatar_path"], key);
  const auto avatar = get(local_path(user.body["avatar_url"]));
  EXPECT_EQ(avatar.raw, image);
  EXPECT_EQ(avatar.headers.find("Content-Type")->second, "image/png");
  EXPECT_EQ(avatar.headers.find("X-Content-Type-Options")->second, "nosniff");
  EXPECT_EQ(avatar.headers.find("Content-Security-Policy")->second, "sandbox");
  EXPECT_EQ(avatar.headers.count("Content-Disposition"), 0u);

  const auto other = new_user_token("thief");
  EXPECT_EQ(send("POST", "/api/v1/users/me/avatar", nlohmann::json{{"object_key", key}}.dump(), other).status, 422);
  EXPECT_EQ(send("DELETE", "/api/v1/users/me/avatar", "", token).status, 204);
  EXPECT_TRUE(get("/api/v1/users/me", token).body["avatar_url"].is_null());
}

TEST_F(Files, OnlyRasterImagesAreStoredAsImages) {
  const auto token = new_user_token("painter");
  struct Case {
    std::string bytes;
    std::string declared;
    int status;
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

TEST_F(Files, PartnershipBelongsToPartners) {
  EXPECT_EQ(get("/api/v1/me/partnership", sign_in("user")).body["detail"], "Partner role required");
  const auto partner = sign_in("partner");
  const auto empty = get("/api/v1/me/partnership", partner);
  ASSERT_EQ(empty.status, 200);

  const auto address = send("POST", "/api/v1/me/partnership/logo/upload-url", "", partner).body;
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

  const auto cleared = send("PATCH", "/api/v1/me/partnership", R"({"telegram_channel_url": null})", partner).body;
  EXPECT_TRUE(cleared["telegram_channel_url"].is_null());
  EXPECT_EQ(cleared["logo_path"], address["object_key"]);
  for (const auto& bad : {R"j({"telegram_channel_url": "javascript:alert(1)"})j", R"({"logo_path": "covers/x.png"})",
                          R"({"telegram_channel_url": 7})"}) {
    EXPECT_EQ(send("PATCH", "/api/v1/me/partnership", bad, partner).status, 422) << bad;
  }
}

TEST_F(Files, UnknownApiPathsAnswerJson) {
  const auto answer = get("/api/v1/nothing-here");
  EXPECT_EQ(answer.status, 404);
  EXPECT_EQ(answer.body["detail"], "Not found");
}

TEST_F(Files, EveryAnswerVariesByOrigin) {
  auto client = service_->client();
  for (const auto& headers : {httplib::Headers{}, httplib::Headers{{"Origin", "https://evil.example"}},
                              httplib::Headers{{"Origin", "vantix://localhost"}}}) {
    const auto answer = client.Get("/api/v1/tags", headers);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get_header_value("Vary"), "Origin");
  }
}

TEST_F(Files, PreflightAllowsOnlyTheConfiguredOrigins) {
  auto client = service_->client();
  const auto allowed = client.Options("/api/v1/users/me", {{"Origin", "vantix://localhost"},
                                                           {"Access-Control-Request-Method", "PATCH"},
                                                           {"Access-Control-Request-Headers", "authorization"}});
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->status, 204);
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "vantix://localhost");
  EXPECT_NE(allowed->get_header_value("Access-Control-Allow-Methods").find("PATCH"), std::string::npos);
  EXPECT_NE(allowed->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
  const auto simple = client.Get("/api/v1/tags", {{"Origin", "http://localhost:5173"}});
  EXPECT_EQ(simple->get_header_value("Access-Control-Allow-Origin"), "http://localhost:5173");
  const auto foreign = client.Get("/api/v1/tags", {{"Origin", "https://evil.example"}});
  EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));
}

}  // namespace
}  // namespace vantix::service::testing
