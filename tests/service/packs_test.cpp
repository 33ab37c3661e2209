/*
 * Reads sample packs through the HTTP interface of a running service with seeded data. One test
 * covers paging, text search and the fields of a single pack; the other asks for one pending pack
 * under different sign-ins to see who may open it.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Packs : public ServiceTest {};

TEST_F(Packs, ArePagedAndCarryTheirCreator) {
  const auto page = get("/api/v1/sample-packs?page=2&limit=5");
  EXPECT_EQ(page.body["items"].size(), 5u);
  // Three pages of five mean between 11 and 15 packs visible without signing in.
  EXPECT_EQ(page.body["total_pages"], 3);
  const auto found = get("/api/v1/sample-packs?q=techno");
  ASSERT_EQ(found.body["total"], 1);
  const auto pack = get("/api/v1/sample-packs/" + found.body["items"][0]["id"].get<std::string>());
  ASSERT_EQ(pack.status, 200);
  EXPECT_EQ(pack.body["title"], "Warehouse Techno Tools");
  EXPECT_EQ(pack.body["creator_username"], "artist");
  EXPECT_EQ(pack.body["moderation_status"], "approved");
  EXPECT_EQ(get("/api/v1/sample-packs/unknown").body["detail"], "Pack not found");
}

TEST_F(Packs, UnpublishedShowOnlyToStaffAndOwner) {
  const auto moderator = sign_in("moderator");
  const auto admin_view = get("/api/v1/samples?limit=1", sign_in("admin"));
  EXPECT_EQ(admin_view.body["total"], 312);  // administrators see pending, draft and rejected samples too
  std::string pending_id;
  // The pending pack is found through its samples, which an administrator can list. The loop keeps
  // the pack id of the last sample returned.
  const auto garage = get("/api/v1/samples?limit=100&q=garage", sign_in("admin"));
  for (const auto& sample : garage.body["items"]) {
    pending_id = sample["sample_pack"]["id"];
  }
  ASSERT_FALSE(pending_id.empty());
  // Visitors and unrelated users get a 404, while a moderator and the artist who owns the pack can
  // open it.
  EXPECT_EQ(get("/api/v1/sample-packs/" + pending_id).status, 404);
  EXPECT_EQ(get("/api/v1/sample-packs/" + pending_id, sign_in("user")).status, 404);
  EXPECT_EQ(get("/api/v1/sample-packs/" + pending_id, moderator).status, 200);
  EXPECT_EQ(get("/api/v1/sample-packs/" + pending_id, sign_in("artist")).body["moderation_status"], "pending");
}

}  // namespace
}  // namespace vantix::service::testing
