#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "service/db/catalogue_index.h"
#include "service/db/database.h"

namespace vantix::service::search {

// The index of the catalogue as it now is. The first is read before the
// keeper is made; once the catalogue changes, a fresh one is read on a thread
// of the keeper's own, so that no search waits for it: until it is there,
// searches go to SQL, which is always current.
class CatalogueIndexKeeper final {
 public:
  explicit CatalogueIndexKeeper(db::Database& db);
  CatalogueIndexKeeper(const CatalogueIndexKeeper&) = delete;
  CatalogueIndexKeeper& operator=(const CatalogueIndexKeeper&) = delete;
  ~CatalogueIndexKeeper();

  // The index of catalogue `version`, or null while there is none (one is
  // then on its way when `version` is newer than any asked for before).
  std::shared_ptr<const db::CatalogueIndex> at(std::int64_t version);

 private:
  void read_when_asked();

  db::Database& db_;
  std::mutex mutex_;
  std::condition_variable asked_;
  std::shared_ptr<const db::CatalogueIndex> index_;
  std::int64_t wanted_ = -1;  // the newest version asked for
  std::int64_t read_ = -1;    // the newest version read, or tried
  bool stopping_ = false;
  std::thread reader_;  // last: started once everything it uses is made
};

}  // namespace vantix::service::search
