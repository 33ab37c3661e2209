/*
 * Sends a table of administrator requests as callers who are not administrators and expects each
 * to be turned away with the status and detail due to that caller. It then reads the records back
 * to show that no refused request took effect. The requests are built from the ids of live
 * records, so one that slipped through would have something real to change. The read-only requests
 * are sent again as an administrator at the end, which ties the earlier refusals to the caller and
 * not to a broken path.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class AdminAccess : public ServiceTest {};

struct Route {
  std::string method;
  std::string path;
  std::string body;
};

// Every administrator route, each with a body that an administrator would have changed something with.
std::vector<Route> admin_routes(const std::string& user_id, std::int64_t tag_id, const std::string& sample_id,
                                const std::string& pack_id) {
  // The ids must belong to existing records, or a 404 for a missing record could hide what a
  // caller was allowed to do.
  const auto tag = "/api/v1/admin/tags/" + std::to_string(tag_id);
  const auto sample = "/api/v1/admin/samples/" + sample_id;
  const auto pack = "/api/v1/admin/sample-packs/" + pack_id;
  return {
      {"GET", "/api/v1/admin/tags", ""},
      {"POST", "/api/v1/admin/tags", R"({"name": "Refused", "category": "other"})"},
      {"GET", "/api/v1/admin/tags/statistics", ""},
      {"POST", "/api/v1/admin/tags/restore-deleted", ""},
      {"PATCH", tag, R"({"name": "Refused"})"},
      {"DELETE", tag, ""},
      {"GET", "/api/v1/admin/users", ""},
      {"PATCH", "/api/v1/admin/users/" + user_id, R"({"role": "admin"})"},
      {"POST", "/api/v1/admin/samples/upload-url", ""},
      {"POST", "/api/v1/admin/samples", R"({"title": "Refused", "file_path": "samples/x/y"})"},
      {"PATCH", sample, R"({"title": "Refused"})"},
      {"DELETE", sample, ""},
      {"PATCH", sample + "/author", R"({"user_id": ")" + user_id + R"("})"},
      {"GET", "/api/v1/admin/sample-packs", ""},
      {"POST", "/api/v1/admin/sample-packs", R"({"title": "Refused", "create_as_draft": false})"},
      {"GET", pack, ""},
      {"PATCH", pack, R"({"title": "Refused", "moderation_status": "rejected"})"},
      {"DELETE", pack, ""},
      {"PATCH", pack + "/author", R"({"user_id": ")" + user_id + R"("})"},
      {"POST", pack + "/cover/upload-url", ""},
      {"POST", pack + "/samples", R"({"sample_ids": [")" + sample_id + R"("]})"},
      {"POST", pack + "/tags/" + std::to_string(tag_id), ""},
      {"DELETE", pack + "/tags/" + std::to_string(tag_id), ""},
      {"POST", pack + "/tags/recalculate?global_thresh=0.5", ""},
      {"GET", "/api/v1/admin/stats/favorites", ""},
      {"GET", "/api/v1/admin/stats/downloads", ""},
      {"GET", "/api/v1/admin/stats/search", ""},
      {"GET", "/api/v1/admin/stats/search/top-queries", ""},
      {"GET", "/api/v1/admin/stats/worker", ""},
      {"GET", "/api/v1/admin/telegram-daily-stats/config", ""},
      {"PUT", "/api/v1/admin/telegram-daily-stats/config", R"({"chat_id": "@vantix_stats"})"},
      {"POST", "/api/v1/admin/telegram-daily-stats/check-channel?chat_id=@vantix_stats", ""},
      {"POST", "/api/v1/admin/telegram-daily-stats/test", ""},
  };
}

TEST_F(AdminAccess, OnlyAdministratorsPassAndRefusalsChangeNothing) {
  // The plain user's own id goes into the role request, so one row of the table is a user trying
  // to become an administrator.
  const auto user_id = get("/api/v1/users/me", sign_in("user")).body["id"].get<std::string>();
  const auto tag = get("/api/v1/tags?limit=1").body["items"][0];
  const auto sample = first_sample();
  // A pack the sample is not in, so that an attach would have shown.
  nlohmann::json pack;
  const auto packs = get("/api/v1/sample-packs?limit=10").body;
  for (const auto& p : packs["items"]) {
    if (p["id"] != sample["sample_pack"]["id"]) pack = p;
  }
  // A null pack has no id to build the routes from, so the test stops if the page held no pack but
  // the sample's own.
  ASSERT_TRUE(pack.is_object());
  struct Caller {
    std::string role;
    std::string token;
    int status;
    std::string detail;
  };
  // No token means 401, since nobody is known. A known user without the role gets 403.
  const std::vector<Caller> callers = {
      {"nobody", "", 401, "Not authenticated"},
      {"user", sign_in("user"), 403, "Administrators only"},
      {"artist", sign_in("artist"), 403, "Administrators only"},
      {"moderator", sign_in("moderator"), 403, "Administrators only"},
      {"partner", sign_in("partner"), 403, "Administrators only"},
  };
  // The expected answer depends on the caller alone, so the role check has to come before any look
  // at the body. For example, creating a sample from a file this test never uploads must still
  // give 401 or 403, not 422.
  for (const auto& route : admin_routes(user_id, tag["id"], sample["id"], pack["id"])) {
    for (const auto& caller : callers) {
      const auto answer = send(route.method, route.path, route.body, caller.token);
      EXPECT_EQ(answer.status, caller.status) << route.method << " " << route.path << " as " << caller.role;
      EXPECT_EQ(answer.body["detail"], caller.detail) << route.method << " " << route.path << " as " << caller.role;
    }
  }
  const auto admin = sign_in("admin");
  // Comparing the whole tag catches a rename and a deletion at once.
  EXPECT_EQ(get("/api/v1/tags/batch?ids=" + std::to_string(tag["id"].get<int>())).body["items"][0], tag);
  EXPECT_EQ(get("/api/v1/users/me", sign_in("user")).body["role"], "user");
  const auto unchanged = get("/api/v1/samples/" + sample["id"].get<std::string>()).body;
  EXPECT_EQ(unchanged["title"], sample["title"]);
  EXPECT_EQ(unchanged["sample_pack"]["id"], sample["sample_pack"]["id"]);
  const auto pack_after = get("/api/v1/sample-packs/" + pack["id"].get<std::string>()).body;
  EXPECT_EQ(pack_after["title"], pack["title"]);
  EXPECT_EQ(pack_after["created_by"], pack["created_by"]);
  // The refused bodies use "Refused" as the name or title, so zero hits rules out both a creation
  // and a rename.
  EXPECT_EQ(get("/api/v1/admin/sample-packs?q=Refused", admin).body["total"], 0);
  EXPECT_EQ(get("/api/v1/admin/tags?q=Refused", admin).body["total"], 0);
  // The 404 shows that no refused PUT stored a configuration.
  EXPECT_EQ(get("/api/v1/admin/telegram-daily-stats/config", admin).status, 404);
  for (const auto& route : admin_routes(user_id, tag["id"], sample["id"], pack["id"])) {
    // Only reads are repeated, as the DELETE rows would remove records that later rows need. The
    // configuration is skipped because it answers 404 even to an administrator while none is
    // stored.
    if (route.method != "GET" || route.path.ends_with("/config")) continue;
    EXPECT_EQ(get(route.path, admin).status, 200) << route.path;
  }
}

}  // namespace
}  // namespace vantix::service::testing
