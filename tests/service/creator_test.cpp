/*
 * Exercises the authors' side of the service and the moderation that follows it, over HTTP with
 * the demo accounts. The fixture's helpers create what the tests start from: a pack, an uploaded
 * audio file, and a sample made from such a file. The tests then check which roles may call which
 * route, that one author cannot see or change another's work, the way of a pack from draft through
 * rejection and approval to the public catalogue, and that refused input leaves the stored data as
 * it was.
 */
#include <algorithm>
#include <map>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

// A few bytes of a WAV file; the upload and the record do not decode it.
const std::string kWavBytes = std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + std::string(28, '\0');

class Creator : public ServiceTest {
 protected:
  // The helpers return values, and gtest's fatal assertions work only in void functions. A failed
  // check is therefore recorded and the helper goes on, so later failures in the same test may be
  // only its consequence.
  static nlohmann::json create_pack(const std::string& token, const nlohmann::json& body) {
    const auto answer = send("POST", "/api/v1/me/packs", body.dump(), token);
    EXPECT_EQ(answer.status, 201) << answer.raw;
    return answer.body;
  }

  // Uploads bytes through a fresh sample upload address; the object key.
  static std::string upload_audio(const std::string& token, const std::string& content_type = "audio/wav") {
    const auto address = send("POST", "/api/v1/me/samples/upload-url", "", token);
    EXPECT_EQ(address.status, 200) << address.raw;
    // The PUT takes the audio type as declared, even an unknown one. It is judged only when a
    // sample is made from the upload, which BadInputIsRefusedAndChangesNothing relies on.
    const auto put = send("PUT", local_path(address.body["upload_url"]), kWavBytes, "", content_type);
    EXPECT_EQ(put.status, 200) << put.raw;
    return address.body["object_key"];
  }

  static nlohmann::json create_sample(const std::string& token, const std::string& title) {
    // Each sample gets a fresh upload, since a file that already belongs to a sample is refused.
    // The tagger is switched off so that the only tags a test finds are those it added itself.
    const nlohmann::json body = {{"title", title},
                                 {"file_path", upload_audio(token)},
                                 {"sample_type", "one_shot"},
                                 {"detect_key", true},
                                 {"tag_with_lite_tagger", false}};
    const auto answer = send("POST", "/api/v1/me/samples", body.dump(), token);
    EXPECT_EQ(answer.status, 201) << answer.raw;
    return answer.body;
  }

  // rest is appended as it is, so it must bring its own leading slash. Without it the path is that
  // of the pack itself.
  static std::string pack_path(const nlohmann::json& pack, const std::string& rest = "") {
    return "/api/v1/me/packs/" + pack["id"].get<std::string>() + rest;
  }
};

TEST_F(Creator, RolesAreCheckedOnTheServer) {
  const auto artist = sign_in("artist");
  // The pack belongs to the artist. The partner and the admin are let through by role too, but the
  // pack is not theirs, which is why the loop below asks only that an allowed call is not stopped
  // by the role check.
  const auto pack = create_pack(artist, {{"title", "Roles"}});
  const auto mine = pack_path(pack);
  struct Route {
    std::string method, path;
    std::vector<std::string> allowed;  // demo roles let through; the others get 403
  };
  const std::vector<std::string> authors = {"artist", "partner", "admin"};
  const std::vector<std::string> moderators = {"moderator", "admin"};
  const std::vector<Route> routes = {
      {"GET", "/api/v1/me/packs", authors},
      {"POST", "/api/v1/me/packs", authors},
      {"GET", mine, authors},
      {"PATCH", mine, authors},
      {"GET", mine + "/stats", authors},
      {"POST", mine + "/cover/upload-url", authors},
      {"POST", mine + "/submit", authors},
      {"POST", mine + "/samples", authors},
      {"POST", mine + "/tags/1", authors},
      {"DELETE", mine + "/tags/1", authors},
      {"POST", mine + "/tags/recalculate?global_thresh=0.5", authors},
      {"GET", "/api/v1/me/samples", authors},
      {"POST", "/api/v1/me/samples", authors},
      {"POST", "/api/v1/me/samples/upload-url", authors},
      {"GET", "/api/v1/me/telegram/check-channel?channel=%40x", authors},
      {"POST", "/api/v1/me/llm/openrouter/v1/chat/completions", authors},
      {"POST", "/api/v1/admin/llm/openrouter/v1/chat/completions", {"admin"}},
      {"GET", "/api/v1/moderation/packs", moderators},
      {"POST", "/api/v1/moderation/packs/x/approve", moderators},
      {"POST", "/api/v1/moderation/packs/x/reject", moderators},
  };
  std::map<std::string, std::string> tokens;
  for (const char* role : {"user", "artist", "moderator", "partner", "admin"}) tokens[role] = sign_in(role);
  for (const auto& route : routes) {
    // Without a token the answer is 401 on each route, whichever roles it admits.
    EXPECT_EQ(send(route.method, route.path, "{}").status, 401) << route.method << " " << route.path;
    for (const auto& [role, token] : tokens) {
      const auto answer = send(route.method, route.path, "{}", token);
      const bool allowed = std::ranges::find(route.allowed, role) != route.allowed.end();
      if (allowed) {
        // An empty object lacks fields some routes require, and the moderation routes name a pack
        // x, so an allowed call may still fail for other reasons. Only 401 and 403 would mean that
        // the role was turned away.
        EXPECT_NE(answer.status, 401) << role << " " << route.method << " " << route.path;
        EXPECT_NE(answer.status, 403) << role << " " << route.method << " " << route.path;
      } else {
        EXPECT_EQ(answer.status, 403) << role << " " << route.method << " " << route.path;
        EXPECT_TRUE(answer.body["detail"].is_string()) << answer.raw;
      }
    }
  }
  // Only the author's own calls reached the pack: the submit among them went through.
  EXPECT_EQ(get(mine, artist).body["moderation_status"], "pending");
}

TEST_F(Creator, AnotherAuthorsPackAndSamplesLookMissing) {
  const auto artist = sign_in("artist");
  const auto partner = sign_in("partner");
  const auto theirs = create_pack(partner, {{"title", "Partner Only"}});
  const auto their_sample = create_sample(partner, "Theirs");
  const auto mine = create_pack(artist, {{"title", "Mine"}});
  // The routes below a pack, called by an author who does not own it. They must all give the same
  // answer, so that nothing reveals that the pack exists.
  const std::vector<std::pair<std::string, std::string>> calls = {
      {"GET", ""},
      {"PATCH", ""},
      {"GET", "/stats"},
      {"POST", "/cover/upload-url"},
      {"POST", "/submit"},
      {"POST", "/samples"},
      {"POST", "/tags/1"},
      {"DELETE", "/tags/1"},
      {"POST", "/tags/recalculate?global_thresh=0.5"},
  };
  for (const auto& [method, rest] : calls) {
    // For the PATCH this body would be a valid change, so only the ownership can be the reason for
    // the refusal. The title is looked at again further down.
    const auto answer = send(method, pack_path(theirs, rest), R"({"title": "Taken"})", artist);
    EXPECT_EQ(answer.status, 404) << method << " " << rest;
    EXPECT_EQ(answer.body["detail"], "Pack not found") << method << " " << rest;
  }
  // Filtering one's own samples by a foreign pack is an error, not an empty list.
  EXPECT_EQ(get("/api/v1/me/samples?pack_id=" + theirs["id"].get<std::string>(), artist).status, 404);
  // The other direction: the pack is the artist's own but the sample is the partner's. The pack
  // must still be empty afterwards.
  const auto steal =
      send("POST", pack_path(mine, "/samples"), nlohmann::json{{"sample_ids", {their_sample["id"]}}}.dump(), artist);
  EXPECT_EQ(steal.status, 404);
  const auto after = get(pack_path(theirs), partner);
  EXPECT_EQ(after.body["title"], "Partner Only");
  // Still a draft, so the submit in the loop had no effect either.
  EXPECT_EQ(after.body["moderation_status"], "draft");
  EXPECT_EQ(get(pack_path(mine), artist).body["samples"].size(), 0u);
  for (const auto& pack : get("/api/v1/me/packs?limit=100", artist).body["items"]) {
    EXPECT_NE(pack["id"], theirs["id"]);
  }
}

TEST_F(Creator, PackGoesFromDraftThroughModerationToTheCatalogue) {
  const auto artist = sign_in("artist");
  const auto moderator = sign_in("moderator");
  // Input is tidied on the way in: the title loses its outer spaces, an empty description becomes
  // null, and a t.me link is reduced to the @ form of the channel.
  auto pack = create_pack(
      artist, {{"title", "  Night Drive  "}, {"description", ""}, {"telegram_channel", "https://t.me/vantix_partner"}});
  EXPECT_EQ(pack["title"], "Night Drive");
  EXPECT_TRUE(pack["description"].is_null());
  EXPECT_EQ(pack["telegram_channel"], "@vantix_partner");
  EXPECT_EQ(pack["moderation_status"], "draft");
  EXPECT_EQ(pack["samples"], nlohmann::json::array());
  // The last word of the query is unfinished, so the title must be found by the beginning of a
  // word.
  const auto listed = get("/api/v1/me/packs?q=night%20dr&limit=50", artist);
  ASSERT_EQ(listed.body["total"], 1) << listed.raw;
  EXPECT_EQ(listed.body["items"][0]["id"], pack["id"]);

  const auto cover = send("POST", pack_path(pack, "/cover/upload-url"), "", artist);
  // The length is given because the literal contains zero bytes, at which a plain C string would
  // end: 4 for RIFF, 4 zeros, 4 for WEBP and 4 for the chunk name make 16.
  const std::string webp("RIFF\0\0\0\0WEBPVP8 ", 16);  // stored images must be what they claim
  ASSERT_EQ(send("PUT", local_path(cover.body["upload_url"]), webp, "", "image/webp").status, 200);
  const auto patched =
      send("PATCH", pack_path(pack), nlohmann::json{{"cover_path", cover.body["object_key"]}}.dump(), artist);
  ASSERT_EQ(patched.status, 200) << patched.raw;
  EXPECT_EQ(patched.body["cover_path"], cover.body["object_key"]);
  EXPECT_EQ(get(local_path(patched.body["cover_url"])).raw, webp);
  // The PATCH named only the cover, so a field it left out keeps its value.
  EXPECT_EQ(patched.body["title"], "Night Drive");

  const auto first = create_sample(artist, "Night_Kick");
  const auto second = create_sample(artist, "Night_Snare");
  // A new sample is returned before its metadata has been worked out.
  EXPECT_EQ(first["processing_status"], "processing_metadata");
  EXPECT_TRUE(first["file_path"].get<std::string>().ends_with(".wav")) << first;
  // The name shown to users is made from the title and the extension of the file, not from the
  // object key.
  EXPECT_EQ(first["filename"], "Night_Kick.wav");
  EXPECT_EQ(get(local_path(first["stream_url"])).raw, kWavBytes);
  // Three ids name two samples. The repeated one is counted once and the order of first mention is
  // kept.
  const auto added = send("POST", pack_path(pack, "/samples"),
                          nlohmann::json{{"sample_ids", {first["id"], second["id"], first["id"]}}}.dump(), artist);
  ASSERT_EQ(added.status, 200) << added.raw;
  ASSERT_EQ(added.body["samples"].size(), 2u);
  EXPECT_EQ(added.body["samples"][0]["id"], first["id"]);
  // With one sample a page, page 2 holds the second. This fixes the order of the list as well as
  // the count.
  const auto page = get("/api/v1/me/samples?pack_id=" + pack["id"].get<std::string>() + "&limit=1&page=2", artist);
  EXPECT_EQ(page.body["total"], 2);
  EXPECT_EQ(page.body["total_pages"], 2);
  EXPECT_EQ(page.body["items"][0]["id"], second["id"]);

  const auto tag = get("/api/v1/tags?q=Techno").body["items"][0];
  // Adding a tag answers with the tag itself, in the same form as the tag list gives it.
  ASSERT_EQ(send("POST", pack_path(pack, "/tags/" + std::to_string(tag["id"].get<int>())), "", artist).body, tag);
  // Tagging the pack tags its samples. Index 0 is enough because they had no tags before.
  for (const auto& sample : get(pack_path(pack), artist).body["samples"]) EXPECT_EQ(sample["tags"][0], tag);
  ASSERT_EQ(send("DELETE", pack_path(pack, "/tags/" + std::to_string(tag["id"].get<int>())), "", artist).status, 204);
  for (const auto& sample : get(pack_path(pack), artist).body["samples"]) EXPECT_TRUE(sample["tags"].empty());

  ASSERT_EQ(send("POST", pack_path(pack, "/submit"), "", artist).body["moderation_status"], "pending");
  // Only one submission can be open: the second finds the pack already pending and gets a
  // conflict.
  EXPECT_EQ(send("POST", pack_path(pack, "/submit"), "", artist).status, 409);
  // The title is valid, so the refusal comes from the state alone. A pending pack stays as it was
  // handed to the moderators.
  const auto late = send("PATCH", pack_path(pack), R"({"title": "Changed"})", artist);
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(late.body["detail"], "Pack is pending and cannot be changed");
  const auto queue = get("/api/v1/moderation/packs?q=night%20drive", moderator);
  ASSERT_EQ(queue.body["total"], 1) << queue.raw;

  const auto moderation = "/api/v1/moderation/packs/" + pack["id"].get<std::string>();
  const auto rejected = send("POST", moderation + "/reject", R"({"reason": "Kick is clipping"})", moderator);
  ASSERT_EQ(rejected.status, 200) << rejected.raw;
  EXPECT_EQ(rejected.body["moderation_status"], "rejected");
  EXPECT_EQ(rejected.body["rejection_reason"], "Kick is clipping");
  // A rejected pack leaves the queue, and the author may change it and submit it again, as the
  // next two calls do.
  EXPECT_EQ(get("/api/v1/moderation/packs?q=night%20drive", moderator).body["total"], 0);
  EXPECT_EQ(send("PATCH", pack_path(pack), R"({"description": "Fixed"})", artist).status, 200);
  ASSERT_EQ(send("POST", pack_path(pack, "/submit"), "", artist).status, 200);
  const auto approved = send("POST", moderation + "/approve", "{}", moderator);
  ASSERT_EQ(approved.status, 200) << approved.raw;
  EXPECT_EQ(approved.body["moderation_status"], "approved");
  // The pack is no longer pending after the first approval, so a second one is a conflict.
  EXPECT_EQ(send("POST", moderation + "/approve", "{}", moderator).status, 409);

  // Asked without a token: approval is what makes the pack visible to everyone.
  EXPECT_EQ(get("/api/v1/sample-packs?q=night%20drive").body["total"], 1);
  // Read before and after one download, so the count is shown to move from 0 to 1 with it.
  EXPECT_EQ(get(pack_path(pack, "/stats"), artist).body["total_downloads"], 0);
  ASSERT_EQ(get("/api/v1/samples/" + first["id"].get<std::string>() + "/download", artist).status, 200);
  EXPECT_EQ(get(pack_path(pack, "/stats"), artist).body["total_downloads"], 1);
}

TEST_F(Creator, BadInputIsRefusedAndChangesNothing) {
  const auto artist = sign_in("artist");
  const auto pack = create_pack(artist, {{"title", "Steady"}, {"telegram_channel", "@vantix_partner"}});
  // Three file paths that exist but cannot become a sample of this artist: an upload by somebody
  // else, a file already used by a sample, and an upload of an unsupported audio type.
  const auto partner_upload = upload_audio(sign_in("partner"));
  const auto used = create_sample(artist, "Used")["file_path"].get<std::string>();
  const auto odd_type = upload_audio(artist, "audio/x-unknown");
  struct Case {
    std::string method, path, body;
    int status;
    std::string detail;
  };
  const auto at = [&](const std::string& rest) { return pack_path(pack, rest); };
  // Rows are refused for a single reason, named in the detail. The one that pairs a good title
  // with a bad channel would show a half-applied change. The rows with the path samples/a must
  // fail on their other field, so those fields are checked before the file is looked for. A tag id
  // that is no number is a missing tag, not invalid input.
  const std::vector<Case> cases = {
      {"PATCH", at(""), "{", 400, "Request body must be a JSON object"},
      {"PATCH", at(""), R"({"title": "   "})", 422, "Invalid title"},
      {"PATCH", at(""), R"({"title": 5})", 422, "Invalid title"},
      {"PATCH", at(""), R"({"title": "New", "telegram_channel": "t.me/+invite"})", 422, "Invalid telegram_channel"},
      {"PATCH", at(""), R"({"cover_path": "covers/someone/else"})", 422, "Invalid cover_path"},
      {"PATCH", at(""), R"({"cover_path": "../vantix.db"})", 422, "Invalid cover_path"},
      {"POST", "/api/v1/me/packs", R"({"description": "no title"})", 422, "Missing title"},
      {"POST", at("/samples"), R"({"sample_ids": []})", 422, "Invalid sample_ids"},
      {"POST", at("/samples"), R"({"sample_ids": [1]})", 422, "Invalid sample_ids"},
      {"POST", at("/samples"), R"({})", 422, "Missing sample_ids"},
      {"POST", at("/samples"), R"({"sample_ids": ["nope"]})", 404, "Sample not found: nope"},
      {"POST", at("/tags/abc"), "", 404, "Tag not found"},
      {"POST", at("/tags/99999"), "", 404, "Tag not found"},
      {"POST", at("/tags/recalculate"), "", 422, "Missing global_thresh"},
      {"POST", at("/tags/recalculate?global_thresh=1.5"), "", 422, "Invalid global_thresh"},
      {"POST", at("/tags/recalculate?global_thresh=x"), "", 422, "Invalid global_thresh"},
      {"POST", "/api/v1/me/samples", R"({"title": "x", "file_path": ")" + partner_upload + "\"}", 422,
       "Invalid file_path"},
      {"POST", "/api/v1/me/samples", R"({"title": "x", "file_path": ")" + used + "\"}", 422, "Invalid file_path"},
      {"POST", "/api/v1/me/samples", R"({"title": "x", "file_path": ")" + odd_type + "\"}", 422,
       "Unsupported audio type audio/x-unknown"},
      {"POST", "/api/v1/me/samples", R"({"title": "x", "file_path": "samples/a", "sample_type": "song"})", 422,
       "Invalid sample_type"},
      {"POST", "/api/v1/me/samples", R"({"title": "x", "file_path": "samples/a", "detect_key": "yes"})", 422,
       "Invalid detect_key"},
      {"POST", "/api/v1/me/samples", R"({"title": "x", "file_path": "samples/a", "lite_tag_global_thresh": -1})", 422,
       "Invalid lite_tag_global_thresh"},
      {"POST", "/api/v1/me/samples", R"({"file_path": "samples/a"})", 422, "Missing title"},
      {"GET", "/api/v1/me/samples?limit=1000", "", 422, "Invalid limit"},
      {"GET", "/api/v1/me/telegram/check-channel", "", 422, "Missing channel"},
      {"GET", "/api/v1/me/telegram/check-channel?channel=https%3A%2F%2Fexample.com%2Fx", "", 422,
       "Give the channel as @name or as its t.me link"},
  };
  // Taken after the fixtures above are made, so that the sample and uploads they add do not count
  // as changes.
  const auto before = get(pack_path(pack), artist).body;
  const auto samples_before = get("/api/v1/me/samples?limit=100", artist).body["total"];
  for (const auto& c : cases) {
    const auto answer = send(c.method, c.path, c.body, artist);
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path << " " << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.method << " " << c.path << " " << c.body;
  }
  // The whole answer is compared, so a change to any field it shows would be noticed, not just to
  // those the cases tried to set.
  EXPECT_EQ(get(pack_path(pack), artist).body, before);
  // The refused POSTs must not have left a sample behind.
  EXPECT_EQ(get("/api/v1/me/samples?limit=100", artist).body["total"], samples_before);
}

}  // namespace
}  // namespace vantix::service::testing
