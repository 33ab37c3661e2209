/*
 * Drives the administrator's pack routes over HTTP and checks each change twice where it matters:
 * in the answer itself and in a later read, often through the public catalogue. Tests make their
 * own pack with a helper, act on it by its id and compare what the administrator sees with what a
 * caller without a token sees. Refused requests are followed by a read or a count that shows
 * nothing moved. The order within a test matters, since later steps build on the pack state that
 * earlier ones left.
 */
#include <set>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

// Signs in before each test and keeps the token in admin_, which the helpers send too, so they
// work only after SetUp has run.
class AdminPacks : public ServiceTest {
 protected:
  void SetUp() override { admin_ = sign_in("admin"); }

  // Uses EXPECT because a GoogleTest ASSERT can't be used in a function that returns a value.
  // After a failed creation the test therefore goes on with the error body, and the raw answer is
  // in the log.
  nlohmann::json create(const nlohmann::json& body) {
    const auto made = send("POST", "/api/v1/admin/sample-packs", body.dump(), admin_);
    EXPECT_EQ(made.status, 201) << made.raw;
    return made.body;
  }
  // `rest` is appended as it stands, so it must bring its own leading slash or question mark.
  static std::string path_of(const nlohmann::json& pack, const std::string& rest = "") {
    return "/api/v1/admin/sample-packs/" + pack["id"].get<std::string>() + rest;
  }
  // Adds up all four job states, because the worker may move a job from queued to running to
  // complete between two calls. Such a move leaves the sum alone, so a difference counts newly
  // queued jobs: 3 more jobs give 3 more, however far they have got.
  std::int64_t jobs_ever_queued() {
    const auto stats = get("/api/v1/admin/stats/worker", admin_).body;
    return stats["queued"].get<std::int64_t>() + stats["running"].get<std::int64_t>() +
           stats["complete"].get<std::int64_t>() + stats["failed"].get<std::int64_t>();
  }

  std::string admin_;
};

TEST_F(AdminPacks, ListHoldsPacksInEveryStateSearchesAndFilters) {
  const auto all = get("/api/v1/admin/sample-packs?limit=100", admin_);
  ASSERT_EQ(all.status, 200) << all.raw;
  std::set<std::string> states;
  for (const auto& p : all.body["items"]) states.insert(p["moderation_status"]);
  EXPECT_EQ(states, (std::set<std::string>{"draft", "pending", "approved", "rejected"}));
  // The public total leaves out packs that are not published, so the administrator's total must be
  // larger.
  EXPECT_GT(all.body["total"].get<int>(), get("/api/v1/sample-packs?limit=1").body["total"].get<int>());

  // The query is in capitals and the title is not, so the search has to ignore case.
  const auto found = get("/api/v1/admin/sample-packs?q=UNTITLED", admin_).body;
  ASSERT_EQ(found["total"], 1);
  EXPECT_EQ(found["items"][0]["title"], "Untitled Draft");
  const auto pending = get("/api/v1/admin/sample-packs?moderation_status=pending&limit=100", admin_).body;
  // Without this an empty page would let the loop below pass with nothing checked.
  ASSERT_GT(pending["total"].get<int>(), 0);
  for (const auto& p : pending["items"]) EXPECT_EQ(p["moderation_status"], "pending");
  // Pages count from 1: with one item a page, page 2 holds the item at index 1 of the full list.
  // This needs the same order in both requests.
  const auto paged = get("/api/v1/admin/sample-packs?limit=1&page=2", admin_).body;
  EXPECT_EQ(paged["items"].size(), 1u);
  EXPECT_EQ(paged["items"][0]["id"], all.body["items"][1]["id"]);

  for (const auto* query : {"moderation_status=published", "limit=0", "page=0"}) {
    const auto refused = get(std::string("/api/v1/admin/sample-packs?") + query, admin_);
    EXPECT_EQ(refused.status, 422) << query;
    EXPECT_TRUE(refused.body["detail"].is_string()) << query;
  }
}

TEST_F(AdminPacks, APackCreatedAsPublishedIsInTheCatalogueAndADraftIsNot) {
  // Outer spaces are cut from the title, and an empty description is stored as null, not as an
  // empty string.
  const auto draft = create({{"title", " Admin Draft "}, {"description", ""}, {"create_as_draft", true}});
  EXPECT_EQ(draft["title"], "Admin Draft");
  EXPECT_TRUE(draft["description"].is_null());
  EXPECT_EQ(draft["moderation_status"], "draft");
  EXPECT_EQ(draft["samples"], nlohmann::json::array());
  EXPECT_EQ(get("/api/v1/sample-packs/" + draft["id"].get<std::string>()).status, 404);
  // Publishing is never the default.
  EXPECT_EQ(create({{"title", "Unsaid"}})["moderation_status"], "draft");

  // Publishing at creation must take effect at once: the pack is read by id and found by search
  // without a token.
  const auto live = create({{"title", "Admin Live"}, {"description", "Ready now"}, {"create_as_draft", false}});
  EXPECT_EQ(live["moderation_status"], "approved");
  EXPECT_EQ(get("/api/v1/sample-packs/" + live["id"].get<std::string>()).status, 200);
  const auto listed = get("/api/v1/sample-packs?q=admin%20live").body;
  ASSERT_EQ(listed["total"], 1);
  EXPECT_EQ(listed["items"][0]["id"], live["id"]);
}

TEST_F(AdminPacks, PatchEditsPublishesAndRefusesBadInputWithoutChange) {
  const auto pack = create({{"title", "To Edit"}});
  // The edit leaves moderation_status out, so the pack stays a draft and the public search for its
  // new title finds nothing until the next PATCH approves it.
  const auto edited =
      send("PATCH", path_of(pack), R"({"title": "Renamed Pack", "description": "Now with words"})", admin_);
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_EQ(edited.body["description"], "Now with words");
  EXPECT_EQ(edited.body["moderation_status"], "draft");
  EXPECT_EQ(get("/api/v1/sample-packs?q=renamed%20pack").body["total"], 0);
  const auto live = send("PATCH", path_of(pack), R"({"moderation_status": "approved"})", admin_);
  EXPECT_EQ(live.body["moderation_status"], "approved");
  EXPECT_EQ(live.body["title"], "Renamed Pack");
  EXPECT_EQ(get("/api/v1/sample-packs?q=renamed%20pack").body["total"], 1);

  struct Case {
    std::string body;
    int status;
    std::string detail;
  };
  // A null status is refused like an unknown one; only leaving the field out keeps the old value.
  // A body that is JSON but not an object gets 400, while a bad field gets 422.
  const std::vector<Case> cases = {
      {R"({"moderation_status": "published"})", 422, "Invalid moderation_status"},
      {R"({"moderation_status": null})", 422, "Invalid moderation_status"},
      {R"({"title": "  "})", 422, "Invalid title"},
      {R"({"title": 7})", 422, "Invalid title"},
      {R"({"telegram_channel": "not a channel"})", 422, "Invalid telegram_channel"},
      {R"({"cover_path": "covers/someone/else"})", 422, "Invalid cover_path"},
      // A good field beside a bad one is not applied either.
      {R"({"title": "Half", "moderation_status": "gone"})", 422, "Invalid moderation_status"},
      {"[1]", 400, "Request body must be a JSON object"},
  };
  for (const auto& c : cases) {
    const auto answer = send("PATCH", path_of(pack), c.body, admin_);
    EXPECT_EQ(answer.status, c.status) << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.body;
  }
  // Read once after all the refusals, so any of them that had been applied, even in part, would
  // show here.
  const auto after = get(path_of(pack), admin_).body;
  EXPECT_EQ(after["title"], "Renamed Pack");
  EXPECT_EQ(after["moderation_status"], "approved");
  EXPECT_EQ(send("PATCH", "/api/v1/admin/sample-packs/missing", R"({"title": "x"})", admin_).status, 404);
  // A field that is absent is reported as missing, one with the wrong type as invalid: "no" is a
  // string, not a boolean.
  EXPECT_EQ(send("POST", "/api/v1/admin/sample-packs", R"({"description": "x"})", admin_).body["detail"],
            "Missing title");
  EXPECT_EQ(
      send("POST", "/api/v1/admin/sample-packs", R"({"title": "x", "create_as_draft": "no"})", admin_).body["detail"],
      "Invalid create_as_draft");
}

TEST_F(AdminPacks, CoverUploadsThroughItsAddressForAnyAuthorsPack) {
  const auto artists_pack = get("/api/v1/admin/sample-packs?q=untitled", admin_).body["items"][0];
  const auto address = send("POST", path_of(artists_pack, "/cover/upload-url"), "", admin_);
  ASSERT_EQ(address.status, 200) << address.raw;
  // The length is given because the text holds zero bytes; without it the string would end after
  // "RIFF". The count is 4 for "RIFF", 4 zeros and 8 for "WEBPVP8 " with its space, 16 in all.
  const std::string webp("RIFF\0\0\0\0WEBPVP8 ", 16);  // stored images must be what they claim
  // The upload carries no token: the address handed out above is what permits it.
  ASSERT_EQ(send("PUT", local_path(address.body["upload_url"]), webp, "", "image/webp").status, 200);
  const auto covered =
      send("PATCH", path_of(artists_pack), nlohmann::json{{"cover_path", address.body["object_key"]}}.dump(), admin_);
  ASSERT_EQ(covered.status, 200) << covered.raw;
  EXPECT_EQ(covered.body["cover_path"], address.body["object_key"]);
  EXPECT_EQ(get(local_path(covered.body["cover_url"])).raw, webp);
  // Setting a cover on someone else's pack must not make the administrator its author.
  EXPECT_EQ(covered.body["created_by"], artists_pack["created_by"]);
  EXPECT_EQ(send("POST", "/api/v1/admin/sample-packs/missing/cover/upload-url", "", admin_).status, 404);
}

TEST_F(AdminPacks, SamplesTagsRecalculationAndAuthorFollowThePack) {
  const auto pack = create({{"title", "Gathered"}});
  const auto id = pack["id"].get<std::string>();
  // Samples of other authors, from published packs, move too.
  const auto samples = get("/api/v1/samples?limit=3", admin_).body["items"];
  // Starts as an explicit array, since a default json value would be sent as null if no sample
  // were found.
  nlohmann::json ids = nlohmann::json::array();
  for (const auto& s : samples) ids.push_back(s["id"]);
  const auto added = send("POST", path_of(pack, "/samples"), nlohmann::json{{"sample_ids", ids}}.dump(), admin_);
  ASSERT_EQ(added.status, 200) << added.raw;
  EXPECT_EQ(added.body["sample_count"], 3);
  ASSERT_EQ(added.body["samples"].size(), 3u);
  EXPECT_EQ(get(path_of(pack), admin_).body["samples"], added.body["samples"]);

  struct Case {
    std::string body;
    int status;
    std::string detail;
  };
  for (const auto& c : std::vector<Case>{{R"({"sample_ids": ["missing"]})", 404, "Sample not found: missing"},
                                         {R"({"sample_ids": []})", 422, "Invalid sample_ids"},
                                         {R"({"sample_ids": [1]})", 422, "Invalid sample_ids"},
                                         {R"({})", 422, "Missing sample_ids"}}) {
    const auto answer = send("POST", path_of(pack, "/samples"), c.body, admin_);
    EXPECT_EQ(answer.status, c.status) << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.body;
  }

  const auto tag = get("/api/v1/tags?q=dreamy").body["items"][0];
  const auto tag_path = path_of(pack, "/tags/" + std::to_string(tag["id"].get<int>()));
  // Counts the samples that are in this pack and carry the tag. Tagging a pack shows up on its
  // samples, so the count goes to 3 and, once the tag is taken off, back to 0.
  auto carriers = [&] {
    return get("/api/v1/samples?limit=10&pack_id=" + id + "&tags=" + std::to_string(tag["id"].get<int>()), admin_)
        .body["total"];
  };
  const auto given = send("POST", tag_path, "", admin_);
  ASSERT_EQ(given.status, 200) << given.raw;
  EXPECT_EQ(given.body, tag);
  EXPECT_EQ(carriers(), 3);
  ASSERT_EQ(send("DELETE", tag_path, "", admin_).status, 204);
  EXPECT_EQ(carriers(), 0);
  // The id must be a number as a whole. A parser that stopped at the first letter would read "1x"
  // as tag 1.
  for (const auto* bad : {"/tags/999999", "/tags/abc", "/tags/1x"}) {
    EXPECT_EQ(send("POST", path_of(pack, bad), "", admin_).body["detail"], "Tag not found") << bad;
  }

  // Taken just before the request, so the difference belongs to it: one job for each of the pack's
  // 3 samples.
  const auto before = jobs_ever_queued();
  const auto queued = send("POST", path_of(pack, "/tags/recalculate?global_thresh=0.45"), "", admin_);
  ASSERT_EQ(queued.status, 202) << queued.raw;
  EXPECT_EQ(queued.body, (nlohmann::json{{"pack_id", id}, {"global_thresh", 0.45}}));
  EXPECT_EQ(jobs_ever_queued(), before + 3);
  // A missing threshold, one out of range and one that is no number are all refused, and the count
  // after the loop shows that none of them queued a job.
  for (const auto* query : {"", "?global_thresh=2", "?global_thresh=x"}) {
    EXPECT_EQ(send("POST", path_of(pack, std::string("/tags/recalculate") + query), "", admin_).status, 422) << query;
  }
  EXPECT_EQ(jobs_ever_queued(), before + 3);

  const auto artist = sign_in("artist");
  const auto artist_id = get("/api/v1/users/me", artist).body["id"].get<std::string>();
  const auto moved = send("PATCH", path_of(pack, "/author"), nlohmann::json{{"user_id", artist_id}}.dump(), admin_);
  ASSERT_EQ(moved.status, 200) << moved.raw;
  EXPECT_EQ(moved.body["created_by"], artist_id);
  // The new author sees the pack and its samples as their own.
  EXPECT_EQ(get("/api/v1/me/samples?limit=10&pack_id=" + id, artist).body["total"], 3);
  // The administrators' wizard still lists them when it resumes the pack.
  const auto resumed = get("/api/v1/me/samples?limit=2&page=2&pack_id=" + id, admin_);
  ASSERT_EQ(resumed.status, 200) << resumed.raw;
  // With 3 samples and 2 a page, page 2 holds one item, the sample at index 2. The total still
  // counts all 3, and the order must match that of the pack.
  EXPECT_EQ(resumed.body["total"], 3);
  ASSERT_EQ(resumed.body["items"].size(), 1u);
  EXPECT_EQ(resumed.body["items"][0]["id"], added.body["samples"][2]["id"]);
  EXPECT_EQ(send("PATCH", path_of(pack, "/author"), R"({"user_id": "nobody"})", admin_).body["detail"],
            "Unknown user_id");
  EXPECT_EQ(send("PATCH", path_of(pack, "/author"), R"({})", admin_).status, 422);
  // The two refused changes of author leave the artist in place.
  EXPECT_EQ(get(path_of(pack), admin_).body["created_by"], artist_id);
}

TEST_F(AdminPacks, DeletingAPackKeepsItsSamplesOutOfAnyPack) {
  const auto pack = create({{"title", "Short Lived"}, {"create_as_draft", false}});
  const auto sample = get("/api/v1/samples?limit=1&page=5", admin_).body["items"][0];
  // The sample has to be in the pack before the deletion, or its survival would prove nothing.
  ASSERT_EQ(
      send("POST", path_of(pack, "/samples"), nlohmann::json{{"sample_ids", {sample["id"]}}}.dump(), admin_).status,
      200);
  ASSERT_EQ(send("DELETE", path_of(pack), "", admin_).status, 204);
  EXPECT_EQ(send("DELETE", path_of(pack), "", admin_).status, 404);
  EXPECT_EQ(get(path_of(pack), admin_).status, 404);
  EXPECT_EQ(get("/api/v1/sample-packs?q=short%20lived").body["total"], 0);
  // Read with the administrator's token, because a sample in no pack may not be visible to the
  // public.
  const auto kept = get("/api/v1/samples/" + sample["id"].get<std::string>(), admin_);
  ASSERT_EQ(kept.status, 200);
  EXPECT_TRUE(kept.body["sample_pack"].is_null());
}

}  // namespace
}  // namespace vantix::service::testing
