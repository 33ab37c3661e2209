#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "service/db/database.h"

namespace vantix::service::seed {

// The chat the demo's daily statistics may be sent to; the service's bot administers it.
constexpr char kDemoStatisticsChat[] = "@vantix_stats";

// Favourites, downloads and searches spread over the 30 days before `now`, so that the
// statistics pages have something to show on a fresh demo.
std::expected<void, std::string> seed_demo_statistics(db::Database& db, std::int64_t now);

}  // namespace vantix::service::seed
