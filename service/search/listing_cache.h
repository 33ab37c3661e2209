#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "service/db/tags.h"

namespace vantix::service::search {

// What a catalogue listing shows of one filter, whatever page is asked for:
// how many samples match, the best of them in order, and the tags they suggest.
struct Listing {
  std::int64_t total = 0;
  std::vector<std::int64_t> seqs;  // the first `window` matches, or all of them when fewer
  std::vector<db::TagRow> suggested_tags;
};

// Listings kept per filter while the catalogue stays as it was: a listing is
// valid only at the catalogue version it was made at, and the first newer
// version seen drops them all. The least recently used go first when full.
class ListingCache final {
 public:
  explicit ListingCache(std::size_t capacity) : capacity_(capacity) {}
  ListingCache(const ListingCache&) = delete;
  ListingCache& operator=(const ListingCache&) = delete;

  // The listing kept for `filter` at `version` that holds at least `window` matches (or all there are).
  std::shared_ptr<const Listing> find(const std::string& filter, std::int64_t version, std::int64_t window);
  void keep(const std::string& filter, std::int64_t version, std::int64_t window,
            std::shared_ptr<const Listing> listing);

 private:
  struct Entry {
    std::string filter;
    std::int64_t window;
    std::shared_ptr<const Listing> listing;
  };
  // False when `version` is older than the listings kept; drops them when newer.
  bool at_version(std::int64_t version);

  const std::size_t capacity_;
  std::mutex mutex_;
  std::int64_t version_ = -1;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> by_filter_;
};

}  // namespace vantix::service::search
