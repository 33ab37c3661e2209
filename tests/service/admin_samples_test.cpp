#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class AdminSamples : public ServiceTest {
 protected:
  void SetUp() override { admin_ = sign_in("admin"); }

  nlohmann::json sample(const std::string& id) { return without_addresses(get("/api/v1/samples/" + id, admin_).body); }

  // Signed addresses change with the hour they are handed out in.
  static nlohmann::json without_addresses(nlohmann::json sample) {
    sample.erase("stream_url");
    if (sample["sample_pack"].is_object()) sample["sample_pack"].erase("cover_url");
    return sample;
  }

  std::vector<int> tag_ids(const std::string& query) {
    std::vector<int> ids;
    const auto answer = get("/api/v1/tags?" + query);
    for (const auto& tag : answer.body["items"]) ids.push_back(tag["id"]);
    return ids;
  }

  std::string admin_;
};

TEST_F(AdminSamples, EditWritesEveryFieldAndLeavesOutTheRest) {
  const auto before = first_sample();
  const auto id = before["id"].get<std::string>();
  const auto path = "/api/v1/admin/samples/" + id;
  const auto tags = tag_ids("q=chill");
  ASSERT_EQ(tags.size(), 1u);

  const nlohmann::json edit = {{"title", "  Night_Drive  "},
                               {"description", "Warm keys"},
                               {"sample_type", "one_shot"},
                               {"tag_ids", {tags[0], tags[0]}},
                               {"bpm", 0},
                               {"key", "Bbm"}};
  const auto changed = send("PATCH", path, edit.dump(), admin_);
  ASSERT_EQ(changed.status, 200) << changed.raw;
  EXPECT_EQ(changed.body["title"], "Night_Drive");
  EXPECT_EQ(changed.body["description"], "Warm keys");
  EXPECT_EQ(changed.body["sample_type"], "one_shot");
  EXPECT_EQ(changed.body["bpm"], 0);
  EXPECT_EQ(changed.body["key"], "A#m");
  ASSERT_EQ(changed.body["tags"].size(), 1u);
  EXPECT_EQ(changed.body["tags"][0]["name"], "Chill");
  EXPECT_EQ(changed.body["file_path"], before["file_path"]);
  EXPECT_EQ(sample(id), without_addresses(changed.body));
  // The search text follows the new title and tags.
  EXPECT_EQ(get("/api/v1/samples?q=night%20drive%20chill&limit=5").body["items"][0]["id"], id);

  const auto cleared = send("PATCH", path, R"({"description": "", "bpm": null, "key": null, "tag_ids": []})", admin_);
  ASSERT_EQ(cleared.status, 200) << cleared.raw;
  EXPECT_TRUE(cleared.body["description"].is_null());
  EXPECT_TRUE(cleared.body["bpm"].is_null());
  EXPECT_TRUE(cleared.body["key"].is_null());
  EXPECT_TRUE(cleared.body["tags"].empty());
  EXPECT_EQ(cleared.body["title"], "Night_Drive");

  const auto only_tags = send("PATCH", path, nlohmann::json{{"tag_ids", tags}}.dump(), admin_);
  EXPECT_EQ(only_tags.body["tags"].size(), 1u);
  EXPECT_EQ(only_tags.body["sample_type"], "one_shot");
}

TEST_F(AdminSamples, BadEditsAreRefusedWholeAndChangeNothing) {
  const auto id = first_sample()["id"].get<std::string>();
  const auto before = sample(id);
  const auto path = "/api/v1/admin/samples/" + id;
  struct Case {
    std::string body;
    int status;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {R"({"title": "Fine", "sample_type": "drone"})", 422, "Invalid sample_type"},
      {R"({"title": "   "})", 422, "Invalid title"},
      {R"({"title": null})", 422, "Invalid title"},
      {R"({"title": "Fine", "bpm": -1})", 422, "Invalid bpm"},
      {R"({"title": "Fine", "bpm": "120"})", 422, "Invalid bpm"},
      {R"({"title": "Fine", "key": "H"})", 422, "Invalid key"},
      {R"({"title": "Fine", "tag_ids": [999999]})", 422, "Unknown tag in tag_ids"},
      {R"({"title": "Fine", "tag_ids": ["1"]})", 422, "Invalid tag_ids"},
      {R"({"title": "Fine", "tag_ids": 1})", 422, "Invalid tag_ids"},
      {R"({"title": "Fine", "description": 5})", 422, "Invalid description"},
      {"{", 400, "Request body must be a JSON object"},
  };
  for (const auto& c : cases) {
    const auto answer = send("PATCH", path, c.body, admin_);
    EXPECT_EQ(answer.status, c.status) << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.body;
  }
  EXPECT_EQ(sample(id), before);
  for (const auto& method : {"PATCH", "DELETE"}) {
    const auto missing = send(method, "/api/v1/admin/samples/no-such-sample", R"({"title": "X"})", admin_);
    EXPECT_EQ(missing.status, 404) << method;
    EXPECT_EQ(missing.body["detail"], "Sample not found") << method;
  }
}

TEST_F(AdminSamples, DeleteRemovesTheSampleEverywhere) {
  const auto user = new_user_token("fan");
  const auto id = first_sample()["id"].get<std::string>();
  ASSERT_EQ(send("POST", "/api/v1/samples/" + id + "/favorite", "", user).status, 204);
  const auto total = get("/api/v1/samples?limit=1", admin_).body["total"].get<int>();

  ASSERT_EQ(send("DELETE", "/api/v1/admin/samples/" + id, "", admin_).status, 204);
  EXPECT_EQ(get("/api/v1/samples/" + id, admin_).status, 404);
  EXPECT_EQ(get("/api/v1/samples?limit=1", admin_).body["total"], total - 1);
  EXPECT_EQ(get("/api/v1/users/me/favorites", user).body["total"], 0);
  EXPECT_EQ(send("DELETE", "/api/v1/admin/samples/" + id, "", admin_).status, 404);
}

TEST_F(AdminSamples, AuthorChangeGivesTheSampleToAnotherUser) {
  const auto id = first_sample()["id"].get<std::string>();
  const auto path = "/api/v1/admin/samples/" + id + "/author";
  const auto partner = get("/api/v1/users/me", sign_in("partner")).body["id"].get<std::string>();
  const auto moved = send("PATCH", path, nlohmann::json{{"user_id", partner}}.dump(), admin_);
  ASSERT_EQ(moved.status, 200) << moved.raw;
  EXPECT_EQ(moved.body["id"], id);
  struct Case {
    std::string body;
    std::string detail;
  };
  for (const auto& c : std::vector<Case>{{R"({"user_id": "nobody"})", "Unknown user_id"},
                                         {R"({})", "Missing user_id"},
                                         {R"({"user_id": 7})", "Invalid user_id"}}) {
    const auto answer = send("PATCH", path, c.body, admin_);
    EXPECT_EQ(answer.status, 422) << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.body;
  }
}

}  // namespace
}  // namespace vantix::service::testing
