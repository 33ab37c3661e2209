#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace vantix::service::db {

// One run of a cached prepared statement. Parameters are bound by name; the
// statement is reset when the query goes out of scope.
class Query final {
 public:
  explicit Query(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query();

  Query& bind(const char* name, std::int64_t value);
  Query& bind(const char* name, int value) { return bind(name, static_cast<std::int64_t>(value)); }
  Query& bind(const char* name, double value);
  Query& bind(const char* name, std::string_view value);
  Query& bind(const char* name, const char* value) { return bind(name, std::string_view(value)); }
  Query& bind(const char* name, const std::string& value) { return bind(name, std::string_view(value)); }
  Query& bind_blob(const char* name, std::string_view bytes);
  // An object of ours for a function of ours to read; it must outlive the query.
  Query& bind_pointer(const char* name, void* pointer, const char* type);
  Query& bind(const char* name, std::nullptr_t);
  template <class T>
  Query& bind(const char* name, const std::optional<T>& value) {
    return value ? bind(name, *value) : bind(name, nullptr);
  }

  // Steps to the next row; false when done or on error (see error()).
  bool step();
  // Every row left, each made by `read` from the query; stops as step() does.
  template <class Read>
  auto rows(Read read) {
    std::vector<std::invoke_result_t<Read&, const Query&>> out;
    while (step()) out.push_back(read(*this));
    return out;
  }
  // Runs a statement that returns no rows.
  std::expected<void, std::string> run();
  // Rows changed by the statement just run.
  int changes() const { return sqlite3_changes(sqlite3_db_handle(stmt_)); }

  bool is_null(int column) const;
  std::int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  std::optional<std::string> optional_text(int column) const;
  std::optional<double> optional_real(int column) const;
  std::string blob(int column) const;
  const std::string& error() const { return error_; }

 private:
  int index(const char* name) const;

  sqlite3_stmt* stmt_;
  std::string error_;
};

// The reader of a row whose first column is all that is wanted.
inline std::int64_t first_integer(const Query& q) { return q.integer(0); }

// One database file shared by many threads. Each thread talks to it through
// a connection of its own (WAL lets readers run beside the one writer), so no
// request waits for a lock held by another request's work.
class Database final {
 public:
  static std::expected<std::unique_ptr<Database>, std::string> open(const std::string& path);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Statements are prepared once per SQL text and kept for the connection's life.
  Query query(const char* sql);
  std::expected<void, std::string> exec(const char* sql);
  // Of this thread's connection.
  std::int64_t last_insert_rowid();
  // This thread's connection, for SQLite's interfaces beyond statements.
  sqlite3* handle();

 private:
  struct Connection;
  explicit Database(std::string path);
  std::expected<Connection*, std::string> open_connection();
  // This thread's connection, opened on first use.
  Connection& connection();

  std::string path_;
  std::uint64_t serial_;
  std::mutex connections_mutex_;  // guards connections_ only, held while one is opened
  std::vector<std::unique_ptr<Connection>> connections_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless commit() was called. A BEGIN
// that fails (the database busy past its timeout) is an error for the caller:
// going on would run each statement on its own.
class Transaction final {
 public:
  static std::expected<Transaction, std::string> begin(Database& db);
  Transaction(Transaction&& other) noexcept : db_(other.db_), done_(other.done_) { other.done_ = true; }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();
  std::expected<void, std::string> commit();

 private:
  explicit Transaction(Database& db) : db_(&db) {}

  Database* db_;
  bool done_ = false;
};

}  // namespace vantix::service::db
