#include <atomic>
#include <thread>
#include <vector>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Concurrency : public ServiceTest {};

TEST_F(Concurrency, ACatalogueRequestIsAnsweredWhileSignInsHash) {
  constexpr int kSignIns = 20;
  std::atomic<int> refused = 0;
  std::vector<std::thread> signers;
  for (int i = 0; i < kSignIns; ++i) {
    signers.emplace_back([i, &refused] {
      const nlohmann::json body = {{"email", "nobody" + std::to_string(i) + "@example.test"}, {"password", "wrong"}};
      auto client = service_->client();
      client.set_read_timeout(600);  // the hashes queue for the cores; a loaded machine is slow, not wrong
      const auto answer = client.Post("/api/v1/auth/signin", body.dump(), "application/json");
      if (answer && answer->status == 401) ++refused;
    });
  }
  const auto tags = get("/api/v1/tags?limit=1");
  EXPECT_EQ(tags.status, 200);
  EXPECT_EQ(tags.body["items"].size(), 1u);
  for (auto& signer : signers) signer.join();
  EXPECT_EQ(refused, kSignIns);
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
      if (send("POST", "/api/v1/samples/" + sample_id + "/favorite", "", token).status / 100 == 2) ++landed;
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(landed, kWriters);
  for (const auto& token : tokens) {
    EXPECT_EQ(get("/api/v1/users/me/favorites", token).body["total"], 1);
  }
}

}  // namespace
}  // namespace vantix::service::testing
