/*
 * Puts the service under simultaneous requests and checks that none is lost or left without a
 * proper answer. One test starts a crowd of sign-ins and asks for tags meanwhile, another has many
 * users favourite the same sample at once. Between them a test without the service fixture takes
 * hashing turns directly, to show that their number is limited and that they come back.
 */
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "service/security/password.h"
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Concurrency : public ServiceTest {};

// Sign-ins beyond the short line of password hashes are told at once when to
// come back, and none of them holds up the catalogue.
TEST_F(Concurrency, ACatalogueRequestIsAnsweredWhileSignInsHash) {
  constexpr int kSignIns = 20;
  std::atomic<int> refused = 0;
  std::atomic<int> told_to_wait = 0;
  std::mutex others_mutex;
  std::vector<std::string> others;  // any other outcome, said in the failure
  std::vector<std::thread> signers;
  for (int i = 0; i < kSignIns; ++i) {
    // i is captured by value because the loop changes it while the threads run. The counters and
    // the list are captured by reference and outlive the threads, which are joined below.
    signers.emplace_back([&, i] {
      const nlohmann::json body = {{"email", "nobody" + std::to_string(i) + "@example.test"}, {"password", "wrong"}};
      auto client = service_->client();
      client.set_read_timeout(600);  // the hashes queue for the cores; a loaded machine is slow, not wrong
      const auto answer = client.Post("/api/v1/auth/signin", body.dump(), "application/json");
      if (answer && answer->status == 401) {
        ++refused;
      } else if (answer && answer->status == 503 && answer->get_header_value("Retry-After") == "1" &&
                 nlohmann::json::parse(answer->body)["detail"] == "The service is busy, try again shortly") {
        ++told_to_wait;
      } else {
        std::lock_guard lock(others_mutex);
        others.push_back(answer ? std::to_string(answer->status) + " " + answer->body
                                : "no answer: " + httplib::to_string(answer.error()));
      }
    });
  }
  // Asked before any join, so the sign-ins may still be under way.
  const auto tags = get("/api/v1/tags?limit=1");
  EXPECT_EQ(tags.status, 200);
  EXPECT_EQ(tags.body["items"].size(), 1u);
  for (auto& signer : signers) signer.join();
  EXPECT_EQ(refused + told_to_wait, kSignIns) << ::testing::PrintToString(others);
  // Turning everybody away would also satisfy the sum above, so at least one sign-in must have got
  // as far as a 401.
  EXPECT_GT(refused, 0);
}

TEST(HashingTurn, TheLineIsBoundedAndAFreedPlaceIsTakenAgain) {
  std::vector<security::HashingTurn> line;
  while (auto turn = security::HashingTurn::take()) {
    // Moving the turn into the vector keeps its place taken after the loop variable is gone.
    line.push_back(std::move(*turn));
    ASSERT_LT(line.size(), 1000u) << "the line has no bound";
  }
  const auto places = line.size();
  ASSERT_GT(places, 0u);
  EXPECT_FALSE(security::HashingTurn::take());
  line.pop_back();
  // This turn is a temporary and ends with the statement, so its place is free again.
  EXPECT_TRUE(security::HashingTurn::take());
  line.clear();
  while (auto turn = security::HashingTurn::take()) line.push_back(std::move(*turn));
  EXPECT_EQ(line.size(), places) << "every place comes back when its turn ends";
}

TEST_F(Concurrency, ParallelWritesAllLand) {
  constexpr int kWriters = 16;
  const auto sample_id = first_sample()["id"].get<std::string>();
  std::vector<std::string> tokens;
  for (int i = 0; i < kWriters; ++i) tokens.push_back(new_user_token("writer"));
  std::atomic<int> landed = 0;
  std::vector<std::thread> writers;
  for (const auto& token : tokens) {
    writers.emplace_back([&, token] {
      // Integer division lets any 2xx status count: 204 / 100 is 2.
      if (send("POST", "/api/v1/samples/" + sample_id + "/favorite", "", token).status / 100 == 2) ++landed;
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(landed, kWriters);
  for (const auto& token : tokens) {
    // Each writer has an account of its own, so a lost write shows as a total of 0 and a favourite
    // credited to another user as 2.
    EXPECT_EQ(get("/api/v1/users/me/favorites", token).body["total"], 1);
  }
}

}  // namespace
}  // namespace vantix::service::testing
