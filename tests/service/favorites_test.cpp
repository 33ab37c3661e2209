/*
 * Drives the favourite endpoints over HTTP as one new user, who marks samples, reads the flag and
 * the paged list, unmarks one and sends calls that must be refused. The counts build on earlier
 * requests, so their order matters.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Favorites : public ServiceTest {};

TEST_F(Favorites, ToggleAndList) {
  const auto token = new_user_token("collector");
  const auto samples = get("/api/v1/samples?limit=3").body["items"];
  for (const auto& sample : samples) {
    EXPECT_EQ(send("POST", "/api/v1/samples/" + sample["id"].get<std::string>() + "/favorite", "", token).status, 204);
  }
  const std::string first = samples[0]["id"];
  EXPECT_EQ(send("POST", "/api/v1/samples/" + first + "/favorite", "", token).status, 204);  // already a favourite
  EXPECT_EQ(get("/api/v1/samples/" + first, token).body["is_favorite"], true);
  // Without a token the flag is false although a user has marked the sample.
  EXPECT_EQ(get("/api/v1/samples/" + first).body["is_favorite"], false);

  const auto page = get("/api/v1/users/me/favorites?limit=2", token).body;
  EXPECT_EQ(page["total"], 3);
  EXPECT_EQ(page["items"].size(), 2u);
  EXPECT_EQ(page["items"][0]["is_favorite"], true);
  // Three favourites at two a page leave one for page 2.
  EXPECT_EQ(get("/api/v1/users/me/favorites?limit=2&page=2", token).body["items"].size(), 1u);

  EXPECT_EQ(send("DELETE", "/api/v1/samples/" + first + "/favorite", "", token).status, 204);
  // The repeated DELETE still answers 204, and the total drops just once, from 3 to 2.
  EXPECT_EQ(send("DELETE", "/api/v1/samples/" + first + "/favorite", "", token).status, 204);
  EXPECT_EQ(get("/api/v1/users/me/favorites", token).body["total"], 2);
  EXPECT_EQ(send("POST", "/api/v1/samples/" + first + "/favorite", "").status, 401);
  EXPECT_EQ(send("POST", "/api/v1/samples/unknown/favorite", "", token).status, 404);
}

}  // namespace
}  // namespace vantix::service::testing
