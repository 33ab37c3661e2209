/*
 * Wraps SQLite's C handles so that failures travel as text and resources end with their objects. A
 * Statement keeps the message of a failed prepare or step in error_. step only returns false then,
 * so a loop over rows has to check error() afterwards, while run hands the message to its caller.
 */
#include "library/sqlite_connection.h"

#include <utility>

namespace vantix::library {

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(db);
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::bind(int index, double value) {
  sqlite3_bind_double(stmt_, index, value);
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away before step.
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes) {
  sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bind(int index, std::nullptr_t) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

bool Statement::step() {
  if (!stmt_) return false;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
  return false;
}

std::expected<void, std::string> Statement::run() {
  if (!stmt_) return std::unexpected(error_);
  step();
  // Resetting before the error check leaves the statement ready for another run after a failure
  // too.
  reset();
  if (!error_.empty()) return std::unexpected(std::exchange(error_, {}));
  return {};
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset alone keeps the old bindings; after this each parameter is NULL until bound
  // again.
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::optional<double> Statement::optional_real(int column) const {
  // Asked first, because sqlite3_column_double reads NULL as 0.0.
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_double(stmt_, column);
}

std::string Statement::text(int column) const {
  const auto* bytes = sqlite3_column_text(stmt_, column);
  // The byte count keeps text with embedded NULs whole. It is asked for after the text call, which
  // may convert the value.
  return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                             static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
               : std::string();
}

std::string Statement::blob(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::expected<Connection, std::string> Connection::open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  // Owned before the check, since a failed open usually still yields a handle that must be closed.
  Connection connection(db);
  if (rc != SQLITE_OK) return std::unexpected(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  // Waits up to 5000 ms for another connection's lock before reporting busy.
  sqlite3_busy_timeout(db, 5000);
  return connection;
}

std::expected<void, std::string> Connection::execute(std::string_view sql) const {
  char* message = nullptr;
  // sqlite3_exec needs a terminated string, which a string_view does not promise.
  if (sqlite3_exec(db_.get(), std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string error = message ? message : sqlite3_errmsg(db_.get());
    sqlite3_free(message);
    return std::unexpected(error);
  }
  return {};
}

}  // namespace vantix::library
