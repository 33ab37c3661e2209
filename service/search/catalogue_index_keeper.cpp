/*
 * Keeps one catalogue index in memory and replaces it from a background thread. Searches call
 * at(), which hands out a matching index or notes the wanted version and wakes the thread; mutex_
 * guards all they share.
 */
#include "service/search/catalogue_index_keeper.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vantix::service::search {

namespace {

std::expected<db::CatalogueIndex, std::string> read_index(db::Database& db) {
  try {
    auto index = db::CatalogueIndex::read(db);
#ifdef __GLIBC__
    // Reading frees as much as it keeps; give it back rather than hold it for the next read.
    malloc_trim(0);
#endif
    if (!index) std::fprintf(stderr, "vantix-service: cannot read the catalogue index: %s\n", index.error().c_str());
    return index;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantix-service: cannot read the catalogue index: %s\n", e.what());
    return std::unexpected(e.what());
  }
}

}  // namespace

CatalogueIndexKeeper::CatalogueIndexKeeper(db::Database& db) : db_(db) {
  if (auto index = read_index(db_)) {
    // If this first read fails both stay at -1, so the first at() with a real version asks for
    // another.
    read_ = wanted_ = index->version();
    index_ = std::make_shared<const db::CatalogueIndex>(std::move(*index));
  }
  reader_ = std::thread([this] { read_when_asked(); });
}

CatalogueIndexKeeper::~CatalogueIndexKeeper() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the thread cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  asked_.notify_one();
  reader_.join();
}

std::shared_ptr<const db::CatalogueIndex> CatalogueIndexKeeper::at(std::int64_t version) {
  std::lock_guard lock(mutex_);
  if (index_ && index_->version() == version) return index_;
  if (version > wanted_) {
    wanted_ = version;
    asked_.notify_one();
  }
  return nullptr;
}

void CatalogueIndexKeeper::read_when_asked() {
  std::unique_lock lock(mutex_);
  for (;;) {
    asked_.wait(lock, [this] { return stopping_ || wanted_ > read_; });
    if (stopping_) return;
    const auto wanted = wanted_;
    // Released during the slow read, so that at() can go on answering.
    lock.unlock();
    auto index = read_index(db_);
    lock.lock();
    if (!index) {
      // Tried again only for a newer version: until then FTS5 ranks.
      read_ = wanted;
      continue;
    }
    // The read may find a newer catalogue than was asked for: wanted 7 and found 9 sets 9, and a
    // later request for 9 starts no second read.
    read_ = std::max(wanted, index->version());
    if (!index_ || index->version() > index_->version()) {
      index_ = std::make_shared<const db::CatalogueIndex>(std::move(*index));
    }
  }
}

}  // namespace vantix::service::search
