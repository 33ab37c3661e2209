/*
 * Keeps finished listings in a list ordered by use, with a map from filter to list position. Both
 * public methods take the lock and then pass through at_version, so the list and the map always
 * belong to one catalogue version.
 */
#include "service/search/listing_cache.h"

namespace vantix::service::search {

bool ListingCache::at_version(std::int64_t version) {
  if (version < version_) return false;
  if (version > version_) {
    entries_.clear();
    by_filter_.clear();
    version_ = version;
  }
  return true;
}

std::shared_ptr<const Listing> ListingCache::find(const std::string& filter, std::int64_t version,
                                                  std::int64_t window) {
  std::lock_guard lock(mutex_);
  if (!at_version(version)) return nullptr;
  const auto found = by_filter_.find(filter);
  if (found == by_filter_.end()) return nullptr;
  const auto& entry = *found->second;
  // Fewer matches than the window means there are no more: 30 found with a window of 50 also
  // answers a request for 200.
  const bool complete = static_cast<std::int64_t>(entry.listing->seqs.size()) < entry.window;
  if (entry.window < window && !complete) return nullptr;
  // Splicing moves the node without copying it, so the iterator in the map stays valid.
  entries_.splice(entries_.begin(), entries_, found->second);
  return entry.listing;
}

void ListingCache::keep(const std::string& filter, std::int64_t version, std::int64_t window,
                        std::shared_ptr<const Listing> listing) {
  std::lock_guard lock(mutex_);
  if (!at_version(version)) return;
  if (const auto found = by_filter_.find(filter); found != by_filter_.end()) {
    if (found->second->window >= window) return;
    entries_.erase(found->second);
    by_filter_.erase(found);
  }
  entries_.push_front({filter, window, std::move(listing)});
  by_filter_[filter] = entries_.begin();
  if (entries_.size() > capacity_) {
    // The map entry goes first, because its key is read from the list entry about to be removed.
    by_filter_.erase(entries_.back().filter);
    entries_.pop_back();
  }
}

}  // namespace vantix::service::search
