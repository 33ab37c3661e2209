#pragma once

#include <httplib.h>

#include <expected>
#include <memory>
#include <string>

#include "service/clock.h"
#include "service/db/database.h"
#include "service/http/bounded_server.h"
#include "service/http/context.h"
#include "service/options.h"
#include "service/processing/worker.h"
#include "service/search/catalogue_index_keeper.h"
#include "service/security/signer.h"
#include "service/telegram/daily_stats_scheduler.h"

namespace vantix::service {

// The whole service: data folder, database (seeded with the demo catalogue
// when empty), routes and the bound listening socket.
class App final {
 public:
  // Routes and the daily statistics read the time from `clock`.
  static std::expected<std::unique_ptr<App>, std::string> create(const Options& options, Clock clock = system_now);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  int port() const { return port_; }
  // Serves until stop() is called from another thread.
  bool listen() { return server_.listen_after_bind(); }
  void stop() { server_.stop(); }
  db::Database& database() { return *db_; }

 private:
  App(Options options, std::unique_ptr<db::Database> db, security::Signer signer, std::string storage_dir, Clock clock);

  Options options_;
  std::unique_ptr<db::Database> db_;
  security::Signer signer_;
  security::SignInLimiter sign_in_limiter_;
  search::ListingCache listings_;
  search::CatalogueIndexKeeper catalogue_index_;
  http::Context ctx_;
  http::BoundedServer server_;
  int port_ = 0;
  // Declared last: stopped first, before the database they share a file with.
  std::unique_ptr<processing::Worker> worker_;
  std::unique_ptr<telegram::DailyStatsScheduler> daily_stats_;
};

}  // namespace vantix::service
