/*
 * Brings the service up in one fallible sequence and hands back an App whose port is already
 * bound, or a message naming the step that failed. create() prepares the folder, database, signer
 * and background jobs first, and only then builds the App, whose constructor just wires its
 * members together. The routes reach those members through ctx_, so the App has to outlive all
 * request handling. Serving itself starts later, when the owner calls listen().
 */
#include "service/app.h"

#include <sodium.h>

#include <filesystem>

#include "service/db/schema.h"
#include "service/http/cors.h"
#include "service/routes/route_table.h"
#include "service/seed/demo_catalogue.h"
#include "service/web_root.h"

namespace vantix::service {
namespace {
// The App's own connections, the worker and the daily statistics all open this one file.
constexpr char kDatabaseFile[] = "vantix.db";
constexpr char kStorageFolder[] = "storage";
// A kept-alive connection holds its thread between requests, so the pool is
// wider than the cores; each thread has its own database connection.
constexpr std::size_t kWorkerThreads = 64;
// Listings kept for repeated searches and their later pages: a few MiB at most.
constexpr std::size_t kKeptListings = 512;
}  // namespace

// Members initialise in the order the class declares them, so whatever ctx_ is built from must
// stay declared ahead of it. The limiter reads options_, not the parameter, which has been moved
// from by then.
App::App(Options options, std::unique_ptr<db::Database> db, security::Signer signer, std::string storage_dir,
         Clock clock)
    : options_(std::move(options)),
      db_(std::move(db)),
      signer_(signer),
      sign_in_limiter_(options_.sign_in_attempts_per_address, options_.sign_in_attempts_per_account,
                       options_.sign_in_window_seconds),
      listings_(kKeptListings),
      catalogue_index_(*db_),
      ctx_{*db_,      signer_,          options_,        std::move(storage_dir), sign_in_limiter_,
           listings_, catalogue_index_, std::move(clock)},
      server_(routes::body_limit) {}

std::expected<std::unique_ptr<App>, std::string> App::create(const Options& options, Clock clock) {
  // sodium_init returns 1 when it has already run, so only a negative result is a failure and a
  // second App in the process can start.
  if (sodium_init() < 0) return std::unexpected("libsodium cannot start");
  const auto data_dir = std::filesystem::path(options.data_dir);
  const auto storage_dir = data_dir / kStorageFolder;
  std::error_code ec;
  // This makes the data folder too, as the parent of the storage folder. It has to come before the
  // database is opened: SQLite creates a missing file but not a missing folder.
  std::filesystem::create_directories(storage_dir, ec);
  if (ec) return std::unexpected("cannot create " + storage_dir.string() + ": " + ec.message());

  auto db = db::Database::open((data_dir / kDatabaseFile).string());
  if (!db) return std::unexpected(db.error());
  if (auto ok = db::create_schema(**db); !ok) return std::unexpected("cannot create the database: " + ok.error());
  auto signer = security::Signer::load_or_create(data_dir.string());
  if (!signer) return std::unexpected(signer.error());
  // Only an empty catalogue is seeded, so a restart leaves existing samples alone.
  if (db::catalogue_is_empty(**db)) {
    if (auto ok = seed::seed_demo_catalogue(**db, storage_dir, seed::demo_password()); !ok) {
      return std::unexpected("cannot seed the demo catalogue: " + ok.error());
    }
  }

  // Started after the schema and the seeding, so the tables exist by the time the worker opens the
  // file.
  auto worker = processing::Worker::start(data_dir / kDatabaseFile, storage_dir);
  if (!worker) return std::unexpected("cannot start the processing worker: " + worker.error());

  // The clock is passed on unmoved here, because the App still needs it below.
  auto daily_stats = telegram::DailyStatsScheduler::start(data_dir / kDatabaseFile, clock);
  if (!daily_stats) return std::unexpected("cannot start the daily statistics: " + daily_stats.error());

  // The constructor is private, out of reach of make_unique.
  auto app = std::unique_ptr<App>(new App(options, std::move(*db), *signer, storage_dir.string(), std::move(clock)));
  // From here on the App owns both jobs, so an early return below destroys them along with it.
  app->worker_ = std::move(*worker);
  app->daily_stats_ = std::move(*daily_stats);
  app->server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  routes::register_routes(app->server_, app->ctx_);
  http::install_cors(app->server_, app->options_.allowed_origins);
  if (!options.web_root.empty() && !mount_web_root(app->server_, options.web_root)) {
    return std::unexpected("no web root at " + options.web_root);
  }
  // The port that bind reports is the one kept, and zero or less means it failed.
  app->port_ = app->server_.bind(options.host, options.port);
  if (app->port_ <= 0) return std::unexpected("cannot listen on " + options.host + ":" + std::to_string(options.port));
  return app;
}

}  // namespace vantix::service
