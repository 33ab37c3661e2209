/*
 * Tests pack moderation over HTTP, with an artist who creates and submits packs and a moderator
 * who lists and decides them. Submitting moves a draft to pending, a rejection ends the wait, and
 * a rejected pack can be edited and submitted again. Decisions on a pack in another state are
 * refused and leave it unchanged. Demo packs share the queue with those made here, so the order
 * test compares relative positions instead of exact ones.
 */
#include <algorithm>
#include <map>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Moderation : public ServiceTest {
 protected:
  // A fresh pack of the demo artist, sent to moderation.
  static std::string pending_pack(const std::string& title) {
    const auto artist = sign_in("artist");
    const auto made = send("POST", "/api/v1/me/packs", nlohmann::json{{"title", title}}.dump(), artist);
    const std::string id = made.body["id"];
    // A fatal assertion needs a void function, and this one returns the id, so a failed submit is
    // recorded and the test goes on.
    EXPECT_EQ(send("POST", "/api/v1/me/packs/" + id + "/submit", "", artist).status, 200);
    return id;
  }
};

TEST_F(Moderation, QueueHoldsPendingPacksLongestWaitingFirst) {
  const auto moderator = sign_in("moderator");
  const auto first = pending_pack("Queue Order One");
  const auto second = pending_pack("Queue Order Two");
  // The longest waiting packs come first, so the two new ones stand behind the demo packs and the
  // page must be large enough to reach them.
  const auto queue = get("/api/v1/moderation/packs?page=1&limit=50", moderator);
  ASSERT_EQ(queue.status, 200) << queue.raw;
  std::vector<std::string> ids;
  for (const auto& pack : queue.body["items"]) {
    EXPECT_EQ(pack["moderation_status"], "pending");
    ids.push_back(pack["id"]);
  }
  // Gives the position in the queue, or ids.size() when the id is absent. The second check below
  // is therefore needed: first before second would also hold if the second pack were missing.
  const auto at = [&](const std::string& id) { return std::ranges::find(ids, id) - ids.begin(); };
  EXPECT_LT(at(first), at(second));
  EXPECT_LT(at(second), static_cast<long>(ids.size()));
  // The demo catalogue waits in the queue too.
  const auto seeded = get("/api/v1/moderation/packs?q=future%20garage", moderator);
  EXPECT_EQ(seeded.body["total"], 1) << seeded.raw;
}

TEST_F(Moderation, RejectionKeepsTheReasonAsTyped) {
  const auto moderator = sign_in("moderator");
  struct Case {
    std::string body;
    nlohmann::json reason;
  };
  // A reason with some text keeps its outer spaces. Blank text, a missing member and an empty body
  // all end up as null.
  const std::vector<Case> cases = {
      {R"({"reason": " Too quiet "})", " Too quiet "},
      {R"({"reason": "   "})", nullptr},
      {"{}", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    // Each case needs a new pack, because a rejected one is no longer pending and cannot be
    // rejected again.
    const auto id = pending_pack("Reject " + c.body);
    const auto answer = send("POST", "/api/v1/moderation/packs/" + id + "/reject", c.body, moderator);
    ASSERT_EQ(answer.status, 200) << c.body << answer.raw;
    EXPECT_EQ(answer.body["moderation_status"], "rejected");
    EXPECT_EQ(answer.body["rejection_reason"], c.reason) << c.body;
  }
}

TEST_F(Moderation, OnlyPendingPacksAreDecided) {
  const auto moderator = sign_in("moderator");
  const auto artist = sign_in("artist");
  const auto draft = send("POST", "/api/v1/me/packs", R"({"title": "Still Draft"})", artist).body["id"];
  const auto approved = get("/api/v1/sample-packs?limit=1").body["items"][0]["id"];
  struct Case {
    std::string path, body;
    int status;
    std::string detail;
  };
  const auto path = [](const nlohmann::json& id, const char* action) {
    return "/api/v1/moderation/packs/" + id.get<std::string>() + action;
  };
  // The last two rows send a faulty body for a draft and get the body error, not 409, so the body
  // is checked before the pack's state.
  const std::vector<Case> cases = {
      {path(draft, "/approve"), "{}", 409, "Pack is draft, not pending"},
      {path(approved, "/reject"), "{}", 409, "Pack is approved, not pending"},
      {"/api/v1/moderation/packs/missing/approve", "{}", 404, "Pack not found"},
      {path(draft, "/reject"), R"({"reason": 5})", 422, "Invalid reason"},
      {path(draft, "/approve"), "[", 400, "Request body must be a JSON object"},
  };
  for (const auto& c : cases) {
    const auto answer = send("POST", c.path, c.body, moderator);
    EXPECT_EQ(answer.status, c.status) << c.path;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.path;
  }
  // Read back to show that the refused decisions changed neither pack.
  EXPECT_EQ(get("/api/v1/me/packs/" + draft.get<std::string>(), artist).body["moderation_status"], "draft");
  EXPECT_EQ(get("/api/v1/sample-packs/" + approved.get<std::string>()).body["moderation_status"], "approved");
}

TEST_F(Moderation, DemoArtistHasARejectedPackToMendAndSend) {
  const auto artist = sign_in("artist");
  const auto packs = get("/api/v1/me/packs?limit=100", artist).body["items"];
  std::map<std::string, int> states;
  std::string rejected;
  for (const auto& pack : packs) {
    // A missing key starts at zero, so a state that no pack has reads as 0 below and fails its
    // check.
    states[pack["moderation_status"]]++;
    // Rejected packs without a reason are passed over; if several qualify, the last one is used.
    if (pack["moderation_status"] == "rejected" && !pack["rejection_reason"].is_null()) rejected = pack["id"];
  }
  EXPECT_GE(states["draft"], 1);
  EXPECT_GE(states["pending"], 1);
  ASSERT_FALSE(rejected.empty());
  EXPECT_EQ(send("PATCH", "/api/v1/me/packs/" + rejected, R"({"title": "Ambient Field Notes II"})", artist).status,
            200);
  // The edit must come first, while the pack is still rejected; submitting then puts it back to
  // pending.
  EXPECT_EQ(send("POST", "/api/v1/me/packs/" + rejected + "/submit", "", artist).body["moderation_status"], "pending");
}

}  // namespace
}  // namespace vantix::service::testing
