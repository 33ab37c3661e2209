/*
 * Covers the admin side of tags: creating, changing, counting, deleting and restoring them, and
 * what this does to tag lists and sample searches. Each test signs in as admin, makes a change by
 * request and mostly reads the result back through a different endpoint, so that the stored state
 * is checked and not just the direct answer. Sample totals asked for with and without the admin
 * token serve as the reference for the total and the public counts. The deletion test must run in
 * its written order, because restoring depends on which tags exist at that moment.
 */
#include <algorithm>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class AdminTags : public ServiceTest {
 protected:
  void SetUp() override { admin_ = sign_in("admin"); }

  // Meant for queries that should succeed, as anything but 200 fails the test. The refused queries
  // use get instead.
  nlohmann::json statistics(const std::string& query) {
    const auto answer = get("/api/v1/admin/tags/statistics?" + query, admin_);
    EXPECT_EQ(answer.status, 200) << query << ": " << answer.raw;
    return answer.body;
  }

  std::string admin_;
};

TEST_F(AdminTags, CreateRenameAndRecategorise) {
  const auto made = send("POST", "/api/v1/admin/tags", R"({"name": "  Glitch Hop ", "category": "genre"})", admin_);
  ASSERT_EQ(made.status, 201) << made.raw;
  EXPECT_EQ(made.body["name"], "Glitch Hop");
  EXPECT_EQ(made.body["category"], "genre");
  const auto path = "/api/v1/admin/tags/" + std::to_string(made.body["id"].get<int>());

  // A PATCH changes just the fields it is sent: the rename keeps the category genre, and the later
  // move to mood keeps the new name.
  const auto renamed = send("PATCH", path, R"({"name": "Glitchhop"})", admin_);
  ASSERT_EQ(renamed.status, 200) << renamed.raw;
  EXPECT_EQ(renamed.body["category"], "genre");
  const auto moved = send("PATCH", path, R"({"category": "mood"})", admin_);
  EXPECT_EQ(moved.body["name"], "Glitchhop");
  EXPECT_EQ(get("/api/v1/admin/tags?q=glitchhop", admin_).body["items"][0]["category"], "mood");

  const auto existing = get("/api/v1/tags?limit=1").body["items"][0];
  const auto existing_name = existing["name"].get<std::string>();
  // The upper-case copy shows that names clash without regard to case. Both spellings are pasted
  // into JSON unescaped below, so the chosen tag's name must hold no quote or backslash.
  std::string upper = existing_name;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  struct Case {
    std::string method;
    std::string path;
    std::string body;
    int status;
    std::string detail;
  };
  // A body that is not JSON gives 400, while readable JSON with a missing or wrong field gives
  // 422. An id that is not a number is answered like an unknown one, with 404.
  const std::vector<Case> cases = {
      {"POST", "/api/v1/admin/tags", R"({"name": ")" + upper + R"(", "category": "other"})", 409,
       "A tag with this name already exists"},
      {"PATCH", path, R"({"name": ")" + existing_name + R"("})", 409, "A tag with this name already exists"},
      {"POST", "/api/v1/admin/tags", R"({"name": "   ", "category": "other"})", 422, "Invalid name"},
      {"POST", "/api/v1/admin/tags", R"({"name": "X", "category": "colour"})", 422, "Invalid category"},
      {"POST", "/api/v1/admin/tags", R"({"category": "other"})", 422, "Missing name"},
      {"POST", "/api/v1/admin/tags", R"({"name": "X"})", 422, "Missing category"},
      {"POST", "/api/v1/admin/tags", R"({"name": 5, "category": "other"})", 422, "Invalid name"},
      {"PATCH", path, R"({"category": "colour"})", 422, "Invalid category"},
      {"PATCH", path, "{", 400, "Request body must be a JSON object"},
      {"PATCH", "/api/v1/admin/tags/999999", R"({"name": "Y"})", 404, "Tag not found"},
      {"PATCH", "/api/v1/admin/tags/abc", R"({"name": "Y"})", 404, "Tag not found"},
      {"DELETE", "/api/v1/admin/tags/999999", "", 404, "Tag not found"},
  };
  for (const auto& c : cases) {
    const auto answer = send(c.method, c.path, c.body, admin_);
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path << " " << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.method << " " << c.path << " " << c.body;
  }
  // The refused changes left no trace on either tag. The second check compares whole rows, so the
  // admin list must also give a tag the same fields as the public list.
  EXPECT_EQ(get("/api/v1/admin/tags?q=glitchhop", admin_).body["items"][0]["category"], "mood");
  EXPECT_EQ(get("/api/v1/admin/tags?q=" + existing_name, admin_).body["items"][0], existing);
}

TEST_F(AdminTags, StatisticsCountPublicAndAllSamplesAndSortAndFilter) {
  // Every demo sample of an unpublished pack carries a tag counted in the total but not among the public ones.
  const auto rows = statistics("limit=100&sort=name")["items"];
  ASSERT_FALSE(rows.empty());
  bool some_unpublished = false;
  for (const auto& row : rows) {
    EXPECT_LE(row["approved_sample_count"], row["total_sample_count"]) << row;
    // One tag with fewer public samples than samples in total is enough; without any, the two
    // counts could be the same number and the test would not notice.
    some_unpublished |= row["approved_sample_count"] < row["total_sample_count"];
  }
  EXPECT_TRUE(some_unpublished);
  const auto trap = statistics("q=trap&limit=5")["items"];
  ASSERT_FALSE(trap.empty());
  const auto trap_id = std::to_string(trap[0]["id"].get<int>());
  // The anonymous search sees public samples only, and the same search as admin sees the
  // unpublished ones too. Both use the id of the row under test, so it does not matter which tag
  // matches first.
  EXPECT_EQ(trap[0]["approved_sample_count"], get("/api/v1/samples?limit=1&tags=" + trap_id).body["total"]);
  EXPECT_EQ(trap[0]["total_sample_count"], get("/api/v1/samples?limit=1&tags=" + trap_id, admin_).body["total"]);

  // Equal neighbours pass in both directions: descending accepts 5, 5, 3 and rejects 3, 5. Lists
  // of no or one row count as ordered.
  auto ordered = [](const nlohmann::json& items, const char* field, bool descending) {
    for (std::size_t i = 1; i < items.size(); ++i) {
      const auto a = items[i - 1][field].get<int>(), b = items[i][field].get<int>();
      if (descending ? a < b : a > b) return false;
    }
    return true;
  };
  // Without a sort parameter the rows come by public count, highest first.
  EXPECT_TRUE(ordered(statistics("limit=100")["items"], "approved_sample_count", true));
  EXPECT_TRUE(ordered(statistics("limit=100&sort=approved_asc")["items"], "approved_sample_count", false));
  EXPECT_TRUE(ordered(statistics("limit=100&sort=total_desc")["items"], "total_sample_count", true));
  const auto by_name = statistics("limit=100&sort=name")["items"];
  for (std::size_t i = 1; i < by_name.size(); ++i) {
    EXPECT_LE(by_name[i - 1]["name"].get<std::string>(), by_name[i]["name"].get<std::string>());
  }
  const auto moods = statistics("category=mood&limit=100");
  // Needed because the loop after it would pass on an empty list without checking anything.
  EXPECT_FALSE(moods["items"].empty());
  for (const auto& row : moods["items"]) EXPECT_EQ(row["category"], "mood");

  // A tag fresh from creation has no samples, which gives the max_approved=0 filter a row it must
  // return. The limit is inclusive, so 0 means exactly the tags without public samples.
  const auto unused = send("POST", "/api/v1/admin/tags", R"({"name": "Nobody Uses", "category": "other"})", admin_);
  const auto unused_rows = statistics("max_approved=0&limit=100");
  EXPECT_TRUE(std::any_of(unused_rows["items"].begin(), unused_rows["items"].end(),
                          [&](const nlohmann::json& row) { return row["id"] == unused.body["id"]; }));
  for (const auto& row : unused_rows["items"]) EXPECT_EQ(row["approved_sample_count"], 0);
  const auto paged = statistics("limit=2&page=2");
  EXPECT_EQ(paged["page"], 2);
  EXPECT_EQ(paged["limit"], 2);
  // The total counts all matching tags, whatever the page and limit.
  EXPECT_EQ(paged["total"], statistics("limit=1")["total"]);

  for (const auto* bad : {"sort=popular", "category=colour", "max_approved=-1", "limit=0"}) {
    const auto answer = get(std::string("/api/v1/admin/tags/statistics?") + bad, admin_);
    EXPECT_EQ(answer.status, 422) << bad;
    EXPECT_TRUE(answer.body["detail"].is_string()) << bad;
  }
}

TEST_F(AdminTags, DeletedTagsComeBackOnTheirSamples) {
  // Sample titles never hold this tag's name, so a text search finds the samples only through the tag.
  const auto royalty_free = statistics("q=royalty&limit=1")["items"][0];
  const auto id = std::to_string(royalty_free["id"].get<int>());
  // Counted as admin, so samples of unpublished packs are included.
  const auto carried = get("/api/v1/samples?limit=1&tags=" + id, admin_).body["total"].get<int>();
  ASSERT_GT(carried, 0);
  // Text search and tag filter find equally many samples here. That makes the drop to 0 after the
  // deletion, and the return to this number, a measure of the tag links.
  ASSERT_EQ(get("/api/v1/samples?limit=1&q=royalty", admin_).body["total"], carried);

  ASSERT_EQ(send("DELETE", "/api/v1/admin/tags/" + id, "", admin_).status, 204);
  EXPECT_EQ(get("/api/v1/tags/batch?ids=" + id).body["items"].size(), 0u);
  EXPECT_EQ(get("/api/v1/samples?limit=1&q=royalty", admin_).body["total"], 0);
  // A tag made meanwhile under the deleted tag's name takes its samples back.
  const auto again = send("POST", "/api/v1/admin/tags", R"({"name": "royalty-free", "category": "other"})", admin_);
  ASSERT_EQ(again.status, 201);

  const auto restored = send("POST", "/api/v1/admin/tags/restore-deleted", "", admin_);
  ASSERT_EQ(restored.status, 200) << restored.raw;
  EXPECT_EQ(restored.body["restored"], 1);
  // The samples are looked up under the new tag's id, since restoring joined the old tag into it.
  const auto back_id = std::to_string(again.body["id"].get<int>());
  EXPECT_EQ(get("/api/v1/samples?limit=1&tags=" + back_id, admin_).body["total"], carried);
  EXPECT_EQ(get("/api/v1/samples?limit=1&q=royalty", admin_).body["total"], carried);
  // A second restore finds nothing left to bring back and still answers normally. It also means
  // that the count of 1 further down can only be the kick tag.
  EXPECT_EQ(send("POST", "/api/v1/admin/tags/restore-deleted", "", admin_).body["restored"], 0);

  // Without a namesake the tag returns under its own id.
  const auto kick = statistics("q=kick&limit=1")["items"][0];
  const auto kick_id = std::to_string(kick["id"].get<int>());
  ASSERT_EQ(send("DELETE", "/api/v1/admin/tags/" + kick_id, "", admin_).status, 204);
  ASSERT_EQ(send("POST", "/api/v1/admin/tags/restore-deleted", "", admin_).body["restored"], 1);
  EXPECT_EQ(get("/api/v1/tags/batch?ids=" + kick_id).body["items"][0]["name"], kick["name"]);
  // The row read before the deletion is compared whole, so name, category and both sample counts
  // must all return.
  EXPECT_EQ(statistics("q=kick&limit=1")["items"][0], kick);
}

}  // namespace
}  // namespace vantix::service::testing
