/*
 * Checks paging, text search and batch fetching of tags on the suite's shared service.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Tags : public ServiceTest {};

TEST_F(Tags, ArePagedSearchableAndFetchedInBatches) {
  const auto first = get("/api/v1/tags?limit=5");
  EXPECT_EQ(first.body["limit"], 5);
  EXPECT_EQ(first.body["items"].size(), 5u);
  EXPECT_EQ(first.body["items"][0]["category"], "genre");
  const int total = first.body["total"];
  // Asks for the last page: with 23 tags that is (23 + 4) / 5 = page 5, holding 23 - 22 / 5 * 5 =
  // 3. Subtracting 1 first makes 20 tags give a full page of 5, not 0.
  EXPECT_EQ(get("/api/v1/tags?limit=5&page=" + std::to_string((total + 4) / 5)).body["items"].size(),
            static_cast<std::size_t>(total - (total - 1) / 5 * 5));
  const auto found = get("/api/v1/tags?q=HAT").body["items"];
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["name"], "Hi-Hat");

  const int a = first.body["items"][0]["id"], b = first.body["items"][1]["id"];
  const auto batch = get("/api/v1/tags/batch?ids=" + std::to_string(a) + "&ids=" + std::to_string(b) +
                         "&ids=" + std::to_string(a) + "&ids=999999");
  // The repeated id counts once and the unknown one is left out.
  EXPECT_EQ(batch.body["items"].size(), 2u);
}

}  // namespace
}  // namespace vantix::service::testing
