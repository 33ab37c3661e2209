/*
 * Checks how stored sample files leave the service: signed stream and download addresses, byte
 * ranges, content types, download history, and packs whose samples need a Telegram subscription.
 * Expected bytes are read straight from the storage folder and compared with what HTTP returns.
 * The tests mostly follow addresses handed out by the API, and sign their own where an unusual key
 * or a past expiry is needed. Tests of gated packs link a Telegram account to a new user first,
 * because the answer depends on that account. Linked accounts and subscriptions outlast a single
 * test, so tests that need a subscriber use different accounts.
 */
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
  // Reads the disk directly, so the expected bytes do not depend on the HTTP path under test. A
  // file that cannot be opened gives an empty string and raises no failure here.
  static std::string stored_bytes(const std::string& key) {
    std::ifstream in(service_->data_dir() / "storage" / key, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Loads the signer from the running service's data folder, so addresses signed in a test pass
  // the service's own signature check.
  static security::Signer signer() { return *security::Signer::load_or_create(service_->data_dir().string()); }
};

TEST_F(Files, StreamAddressServesTheFileWithRanges) {
  const auto sample = first_sample();
  const std::string key = sample["file_path"];
  const auto bytes = stored_bytes(key);
  // Stops the test if the file is missing or tiny, since the ranges and substr calls below need at
  // least 200 bytes.
  ASSERT_GT(bytes.size(), 1000u);
  const auto path = local_path(sample["stream_url"]);

  const auto whole = get(path);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.raw, bytes);

  auto client = service_->client();
  const auto part = client.Get(path.c_str(), {{"Range", "bytes=100-199"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  // Both ends of a byte range are inclusive, so 100-199 is 100 bytes.
  EXPECT_EQ(part->body, bytes.substr(100, 100));
  EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 100-199/" + std::to_string(bytes.size()));
  // A range without a start counts from the end, so this asks for the last ten bytes.
  const auto tail = client.Get(path.c_str(), {{"Range", "bytes=-10"}});
  EXPECT_EQ(tail->body, bytes.substr(bytes.size() - 10));
  // A start beyond the end of the file cannot be satisfied, which HTTP answers with 416.
  EXPECT_EQ(client.Get(path.c_str(), {{"Range", "bytes=99999999-"}})->status, 416);
}

TEST_F(Files, ContentTypesFollowTheFormat) {
  const auto samples = get("/api/v1/samples?limit=30");
  for (const auto& [extension, type] : std::vector<std::pair<std::string, std::string>>{
           {"wav", "audio/wav"}, {"mp3", "audio/mpeg"}, {"flac", "audio/flac"}}) {
    // One sample of a format is enough. The flag makes the test fail when none of the listed
    // samples has that extension, instead of passing with nothing checked.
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
  // Replaces the last two characters and keeps the length. Choosing BB when the path already ends
  // in AA guarantees that the result differs from the original.
  const auto tampered = path.substr(0, path.size() - 2) + (path.ends_with("AA") ? "BB" : "AA");
  EXPECT_EQ(get(tampered).body["detail"], "Invalid signature");
  // An address with no signature at all gets the same answer as one with a wrong signature.
  EXPECT_EQ(get("/storage/" + key).body["detail"], "Invalid signature");
  // The signature is genuine and the expiry of 1000 is long past, so the refusal comes from the
  // expiry alone.
  const auto expired = storage::read_address(signer(), "", key, 1000);
  EXPECT_EQ(get(expired).status, 403);
  EXPECT_EQ(get(expired).body["detail"], "Address expired");
  // A key cannot reach outside the storage folder, signed or not.
  const auto escape = storage::read_address(signer(), "", "../vantix.db", 4000000000);
  EXPECT_EQ(get(escape).status, 404);
  // This key begins inside a real subfolder: samples and the first .. cancel out, and the second
  // .. climbs out of storage. A check of the key's first part alone would not catch it.
  const auto secret = storage::read_address(signer(), "", "samples/../../secret.key", 4000000000);
  EXPECT_EQ(get(secret).status, 404);
}

TEST_F(Files, DownloadAddressRedirectsToTheFileAndIsRecorded) {
  const auto token = new_user_token("downloader");
  const auto sample = first_sample();
  const auto answer = get("/api/v1/samples/" + sample["id"].get<std::string>() + "/download", token);
  ASSERT_EQ(answer.status, 200) << answer.raw;
  auto client = service_->client();
  // The client does not follow redirects until told to, so this request sees the 302 itself and
  // the next one sees the file behind it.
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
  // The request passes through the redirect, so a 206 here shows that the range still applies when
  // a download is resumed from the download address.
  const auto rest = client.Get(local_path(answer.body["download_url"]).c_str(), {{"Range", "bytes=1000-"}});
  ASSERT_EQ(rest->status, 206);
  EXPECT_EQ(rest->body, bytes.substr(1000));
}

// Returns the id of one sample from the first pack that matches. The query goes into the URL
// unchanged, so the caller must percent-encode it, as in deep%20house, and it must match a pack
// that has samples.
std::string gated_sample(const std::string& pack_query) {
  const auto pack = ServiceTest::get("/api/v1/sample-packs?q=" + pack_query).body["items"][0];
  return ServiceTest::first_sample("/api/v1/samples?limit=1&pack_id=" + pack["id"].get<std::string>())["id"];
}

// Links a Telegram account to the signed-in user through the confirmation page.
void link_telegram(const std::string& token, const std::string& account) {
  const auto attempt = ServiceTest::send("GET", "/api/v1/auth/telegram-auth-token", "", token).body;
  // The account is sent as a form field, not as JSON, hence the explicit content type. The link
  // and the session token checked next must come from the same attempt.
  ServiceTest::send("POST", ServiceTest::local_path(attempt["deep_link"]), "account=" + account, {},
                    "application/x-www-form-urlencoded");
  // A fatal assertion leaves just this helper; the calling test carries on and fails at its own
  // checks.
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
  // Being signed in is not enough: without a linked account the code is the same as for an
  // anonymous caller.
  EXPECT_EQ(get(partner_pack_sample, token).body["detail"]["code"], "telegram_not_linked");
  // Once this account is linked, the refusal moves on from linking to the missing subscription.
  link_telegram(token, "new");
  const auto unsubscribed = get(partner_pack_sample, token);
  EXPECT_EQ(unsubscribed.body["detail"]["code"], "subscription_required");
  EXPECT_EQ(unsubscribed.body["detail"]["channel_link"], "https://t.me/vantix_partner");
  // The same user gets a different code here, because for this pack's channel the bot's missing
  // administrator role is what gets reported.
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
  // Callers who may not download still get the sample record, but without its stream_url member.
  const std::vector<Case> cases = {
      {"anonymous", "", false},
      {"signed in, no Telegram", new_user_token("previewer"), false},
      {"subscriber", fan, true},
      {"owner", sign_in("partner"), true},
      {"moderator", sign_in("moderator"), true},
  };
  // The single record and the listing are both checked, since either one can carry the address.
  for (const auto& c : cases) {
    EXPECT_EQ(get("/api/v1/samples/" + id, c.token).body.contains("stream_url"), c.streams) << c.who;
    const auto listed = get("/api/v1/samples?limit=1&pack_id=" + pack, c.token).body["items"][0];
    EXPECT_EQ(listed.contains("stream_url"), c.streams) << c.who;
  }
  EXPECT_TRUE(get("/api/v1/samples/" + first_sample()["id"].get<std::string>()).body.contains("stream_url"))
      << "ungated samples stream to anyone";
}

}  // namespace
}  // namespace vantix::service::testing
