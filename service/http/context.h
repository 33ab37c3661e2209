/*
 * Groups the shared services a handler uses into one object that holds most of them by reference,
 * so the objects referred to must outlive it.
 */
#pragma once

#include <cstdint>

#include "service/clock.h"
#include "service/db/database.h"
#include "service/options.h"
#include "service/search/catalogue_index_keeper.h"
#include "service/search/listing_cache.h"
#include "service/security/sign_in_limiter.h"
#include "service/security/signer.h"

namespace vantix::service::http {

// What every route handler works with.
struct Context {
  db::Database& db;
  const security::Signer& signer;
  const Options& options;
  std::string storage_dir;
  security::SignInLimiter& sign_in_limiter;
  search::ListingCache& listings;
  search::CatalogueIndexKeeper& catalogue_index;
  // Replacing this changes what now() returns, and with it the time used for token checks and
  // address expiry.
  Clock clock = system_now;

  std::int64_t now() const { return clock(); }
};

}  // namespace vantix::service::http
