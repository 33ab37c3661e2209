/*
 * Wraps SQLite so that each thread works on its own connection to a database, opened the first
 * time the thread needs it. query() prepares a statement once per connection and keeps it; the
 * Query it returns only borrows that statement, and gives it back reset when destroyed. Runtime
 * failures of statements come back as error text, while bad SQL, unknown parameters and a
 * connection that cannot be opened on demand throw. A Transaction rolls back unless it was
 * committed.
 */
#include "service/db/database.h"

#include <atomic>
#include <stdexcept>

#include "service/db/kept_samples.h"
#include "service/db/search_rank.h"

namespace vantix::service::db {

// The statement goes back to the cache for the next caller. Left unreset it could hold its read
// lock and refuse new bindings; left uncleared, a parameter the next caller forgot would keep the
// old value.
Query::~Query() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Query::index(const char* name) const {
  const int i = sqlite3_bind_parameter_index(stmt_, name);
  // A misspelt parameter name is a programming error, caught by the tests.
  if (i == 0) throw std::logic_error(std::string("unknown SQL parameter ") + name);
  return i;
}

Query& Query::bind(const char* name, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index(name), value);
  return *this;
}

Query& Query::bind(const char* name, double value) {
  sqlite3_bind_double(stmt_, index(name), value);
  return *this;
}

Query& Query::bind(const char* name, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end before the query runs. The
  // length is passed because a view need not end in a zero byte.
  sqlite3_bind_text(stmt_, index(name), value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

Query& Query::bind_blob(const char* name, std::string_view bytes) {
  sqlite3_bind_blob(stmt_, index(name), bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  return *this;
}

Query& Query::bind_pointer(const char* name, void* pointer, const char* type) {
  // Nothing is copied and no destructor is given: the caller owns the object and must keep it
  // alive while the query runs.
  sqlite3_bind_pointer(stmt_, index(name), pointer, type, nullptr);
  return *this;
}

Query& Query::bind(const char* name, std::nullptr_t) {
  sqlite3_bind_null(stmt_, index(name));
  return *this;
}

// False means either the end of the rows or a failure, so a loop over step() has to look at
// error() afterwards to tell them apart.
bool Query::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) error_ = sqlite3_errmsg(sqlite3_db_handle(stmt_));
  return false;
}

std::expected<void, std::string> Query::run() {
  while (step()) {
  }
  if (!error_.empty()) return std::unexpected(error_);
  return {};
}

bool Query::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
std::int64_t Query::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Query::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Query::text(int column) const {
  // The text is fetched before its length, since fetching may convert the value and change its
  // size. NULL comes back as an empty string; use optional_text where that matters.
  const auto* p = sqlite3_column_text(stmt_, column);
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
           : std::string();
}

std::optional<std::string> Query::optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

std::optional<double> Query::optional_real(int column) const {
  if (is_null(column)) return std::nullopt;
  return real(column);
}

std::string Query::blob(int column) const {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

namespace {

// These settings belong to a connection and are not stored in the file, so each new one runs them.
// A locked database is waited for up to 5000 ms.
constexpr const char* kConnectionPragmas[] = {"PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON",
                                              "PRAGMA busy_timeout=5000"};

std::expected<void, std::string> exec_on(sqlite3* handle, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(handle, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // The message is SQLite's allocation, so it is copied before being freed.
    std::string error = message ? message : "unknown error";
    sqlite3_free(message);
    return std::unexpected(error);
  }
  return {};
}

std::atomic<std::uint64_t> next_serial{1};

// This thread's connection per database. Keyed by serial, not address: a
// later database may reuse a freed one's address.
thread_local std::unordered_map<std::uint64_t, void*> this_threads_connections;

}  // namespace

struct Database::Connection {
  sqlite3* handle = nullptr;
  // Keyed by the address of the SQL, not its text, so callers must pass strings that outlive the
  // connection, such as the constexpr arrays.
  std::unordered_map<const char*, sqlite3_stmt*> statements;

  ~Connection() {
    // Statements go first, as sqlite3_close refuses to close a connection that still has some.
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    sqlite3_close(handle);
  }
};

Database::Database(std::string path) : path_(std::move(path)), serial_(next_serial++) {}

Database::~Database() = default;

std::expected<std::unique_ptr<Database>, std::string> Database::open(const std::string& path) {
  auto db = std::unique_ptr<Database>(new Database(path));
  // Opening a connection now reports a bad path here instead of throwing at the first query.
  auto first = db->open_connection();
  if (!first) return std::unexpected(first.error());
  // The journal mode is stored in the file, so one connection sets it for all.
  if (auto ok = exec_on((*first)->handle, "PRAGMA journal_mode=WAL"); !ok) return std::unexpected(ok.error());
  return db;
}

std::expected<Database::Connection*, std::string> Database::open_connection() {
  auto connection = std::make_unique<Connection>();
  // SQLite may set the handle even when opening fails. It can then supply the message, and the
  // Connection's destructor closes it. NOMUTEX fits because a connection stays with one thread.
  const int rc = sqlite3_open_v2(path_.c_str(), &connection->handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    return std::unexpected("cannot open database " + path_ + ": " +
                           (connection->handle ? sqlite3_errmsg(connection->handle) : sqlite3_errstr(rc)));
  }
  for (const char* pragma : kConnectionPragmas) {
    if (auto ok = exec_on(connection->handle, pragma); !ok) return std::unexpected(ok.error());
  }
  if (auto ok = register_sample_rank(connection->handle); !ok) return std::unexpected(ok.error());
  if (auto ok = register_kept_sample(connection->handle); !ok) return std::unexpected(ok.error());
  // The lock covers the list shared by all threads. Growing it moves only the owning pointers, so
  // the address kept in the thread's map stays valid.
  std::lock_guard lock(connections_mutex_);
  this_threads_connections[serial_] = connection.get();
  connections_.push_back(std::move(connection));
  return connections_.back().get();
}

Database::Connection& Database::connection() {
  if (const auto it = this_threads_connections.find(serial_); it != this_threads_connections.end()) {
    return *static_cast<Connection*>(it->second);
  }
  auto opened = open_connection();
  if (!opened) throw std::runtime_error(opened.error());
  return **opened;
}

Query Database::query(const char* sql) {
  auto& c = connection();
  auto it = c.statements.find(sql);
  if (it == c.statements.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(c.handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      throw std::logic_error(std::string("cannot prepare SQL: ") + sqlite3_errmsg(c.handle) + " in " + sql);
    }
    it = c.statements.emplace(sql, stmt).first;
  }
  // The same SQL on the same thread yields the same statement, so two such queries must not be
  // alive at once.
  return Query(it->second);
}

std::expected<void, std::string> Database::exec(const char* sql) { return exec_on(connection().handle, sql); }

std::int64_t Database::last_insert_rowid() { return sqlite3_last_insert_rowid(connection().handle); }

sqlite3* Database::handle() { return connection().handle; }

// A transaction lives on the calling thread's connection, so its writes and its commit must happen
// on that thread. IMMEDIATE takes the write lock up front, so waiting for another writer happens
// here and not halfway through the work.
std::expected<Transaction, std::string> Transaction::begin(Database& db) {
  if (auto ok = db.exec("BEGIN IMMEDIATE"); !ok) return std::unexpected(ok.error());
  return Transaction(db);
}

Transaction::~Transaction() {
  if (!done_) (void)db_->exec("ROLLBACK");
}

std::expected<void, std::string> Transaction::commit() {
  done_ = true;
  return db_->exec("COMMIT");
}

}  // namespace vantix::service::db
