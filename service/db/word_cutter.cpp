/*
 * Gets FTS5's tokenizer interface from a connection and creates the tokenizer that a WordCutter
 * owns. WordCutter::of goes through fts5_of first, then finds the tokenizer by name and sets it
 * up; a failure at any step returns an error text and no cutter.
 */
#include "service/db/word_cutter.h"

#include <array>

namespace vantix::service::db {
namespace {

// As `sample_search` is made: tokenize = 'unicode61 remove_diacritics 2'.
constexpr const char* kTokenizer = "unicode61";
// A name followed by its value, as xCreate expects its arguments.
constexpr std::array<const char*, 2> kTokenizerArguments = {"remove_diacritics", "2"};

}  // namespace

fts5_api* fts5_of(sqlite3* handle) {
  fts5_api* api = nullptr;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, "SELECT fts5(?1)", -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
  // SQLite hands out the interface by writing to this bound address. The type string must match
  // exactly, or api stays null.
  sqlite3_bind_pointer(stmt, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
  sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  return api;
}

std::expected<WordCutter, std::string> WordCutter::of(sqlite3* handle) {
  fts5_api* fts5 = fts5_of(handle);
  if (!fts5) return std::unexpected("SQLite has no FTS5");
  void* context = nullptr;
  fts5_tokenizer api{};
  if (fts5->xFindTokenizer(fts5, kTokenizer, &context, &api) != SQLITE_OK) {
    return std::unexpected(std::string("FTS5 has no tokenizer ") + kTokenizer);
  }
  // A copy, because xCreate takes a pointer to non-const elements.
  auto arguments = kTokenizerArguments;
  Fts5Tokenizer* tokenizer = nullptr;
  if (api.xCreate(context, arguments.data(), static_cast<int>(arguments.size()), &tokenizer) != SQLITE_OK) {
    return std::unexpected(std::string("cannot set up the tokenizer ") + kTokenizer);
  }
  return WordCutter(api, tokenizer);
}

WordCutter::~WordCutter() {
  // Null after a move, so the tokenizer is deleted once.
  if (tokenizer_) api_.xDelete(tokenizer_);
}

}  // namespace vantix::service::db
