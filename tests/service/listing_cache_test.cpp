/*
 * Tests the cache of search listings, which are kept under a query, a version and a window size. A
 * kept listing answers a request if the version is the same and it covers the requested window.
 * The number given to the constructor limits how many listings stay, and the least recently used
 * one goes first.
 */
#include "service/search/listing_cache.h"

#include <gtest/gtest.h>

namespace vantix::service::testing {
namespace {

// Keeps total equal to the number of seqs, so listing_of(3) holds 0, 1 and 2 with a total of 3.
std::shared_ptr<const search::Listing> listing_of(std::int64_t matches) {
  auto listing = std::make_shared<search::Listing>();
  listing->total = matches;
  for (std::int64_t seq = 0; seq < matches; ++seq) listing->seqs.push_back(seq);
  return listing;
}

TEST(ListingCache, ServesOnlyWhatCoversTheWindowAtTheSameVersion) {
  struct Case {
    const char* name;
    std::int64_t kept_window, kept_matches;  // kept at version 5
    std::int64_t version, window;
    bool found;
  };
  // A listing of 120 matches kept for a window of 500 already holds them all, so it can serve a
  // window of 5000. With 500 matches the window is full, and a request for 520 is not served.
  const std::vector<Case> cases = {
      {"same window", 500, 500, 5, 500, true},    {"smaller window", 500, 500, 5, 20, true},
      {"larger window", 500, 500, 5, 520, false}, {"larger window, all matches kept", 500, 120, 5, 5000, true},
      {"newer version", 500, 500, 6, 500, false}, {"older version", 500, 500, 4, 500, false},
  };
  for (const auto& c : cases) {
    search::ListingCache cache(4);
    const auto kept = listing_of(c.kept_matches);
    cache.keep("q", 5, c.kept_window, kept);
    const auto found = cache.find("q", c.version, c.window);
    EXPECT_EQ(found != nullptr, c.found) << c.name;
    // Compares pointers, so the cache must hand back the very object it was given.
    if (c.found) EXPECT_EQ(found, kept) << c.name;
    EXPECT_EQ(cache.find("other", 5, 1), nullptr) << c.name;
  }
}

TEST(ListingCache, ANewerVersionDropsEverythingAndOlderOnesAreNotKept) {
  search::ListingCache cache(4);
  cache.keep("a", 1, 10, listing_of(10));
  cache.keep("b", 2, 10, listing_of(10));
  // Keeping b at version 2 dropped a, although the cache had room for four.
  EXPECT_EQ(cache.find("a", 2, 10), nullptr);
  EXPECT_NE(cache.find("b", 2, 10), nullptr);
  cache.keep("c", 1, 10, listing_of(10));  // made from an older snapshot: not kept
  EXPECT_EQ(cache.find("c", 2, 10), nullptr);
  EXPECT_EQ(cache.find("c", 1, 10), nullptr);
}

TEST(ListingCache, KeepsTheLargerWindowAndDropsTheLeastRecentlyUsed) {
  search::ListingCache cache(2);
  const auto wide = listing_of(100);
  cache.keep("a", 1, 100, wide);
  // A smaller window that arrives later at the same version must not replace the wider listing.
  cache.keep("a", 1, 10, listing_of(10));
  EXPECT_EQ(cache.find("a", 1, 100), wide);
  cache.keep("b", 1, 10, listing_of(10));
  EXPECT_NE(cache.find("a", 1, 10), nullptr);  // "a" is now the more recent
  // The limit is two, so c pushes out b; the lookup just before had refreshed a.
  cache.keep("c", 1, 10, listing_of(10));
  EXPECT_EQ(cache.find("b", 1, 10), nullptr);
  EXPECT_NE(cache.find("a", 1, 10), nullptr);
  EXPECT_NE(cache.find("c", 1, 10), nullptr);
}

}  // namespace
}  // namespace vantix::service::testing
