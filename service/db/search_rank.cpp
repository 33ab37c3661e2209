/*
 * Scores full-text matches inside SQLite with a custom FTS5 function that gives bm25's result with
 * all columns weighted alike. The first matching row of a query works out the figures that hold
 * for the whole query and leaves them with FTS5; later rows pick them up again. Each row then adds
 * its phrase counts and its size, read from a blob passed as an argument when there is a usable
 * one. The function must be registered on each connection whose statements call it.
 */
#include "service/db/search_rank.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "service/db/word_cutter.h"

namespace vantix::service::db {
namespace {

// What is the same for every row of one query: computed on its first row.
struct QueryFigures {
  // Tokens per row over all columns, averaged over the whole table.
  double average_size = 0;
  std::vector<double> idf;   // per phrase
  std::vector<double> freq;  // per phrase, for the row at hand
};

// FTS5 calls this once for each row holding the phrase. `rows` must point to a std::int64_t, as
// `hits` in figures_of() does.
int count_row(const Fts5ExtensionApi*, Fts5Context*, void* rows) {
  ++*static_cast<std::int64_t*>(rows);
  return SQLITE_OK;
}

// On success `figures` points to an object that FTS5 owns and that lasts for the query; on failure
// it is null and the error code is returned.
int figures_of(const Fts5ExtensionApi* api, Fts5Context* fts, QueryFigures*& figures) {
  figures = static_cast<QueryFigures*>(api->xGetAuxdata(fts, 0));
  if (figures) return SQLITE_OK;
  auto made = std::make_unique<QueryFigures>();
  const int phrases = api->xPhraseCount(fts);
  sqlite3_int64 rows = 0, tokens = 0;
  int rc = api->xRowCount(fts, &rows);
  if (rc == SQLITE_OK) rc = api->xColumnTotalSize(fts, -1, &tokens);
  if (rc != SQLITE_OK) return rc;
  made->average_size = static_cast<double>(tokens) / static_cast<double>(rows);
  for (int i = 0; i < phrases; ++i) {
    std::int64_t hits = 0;
    if ((rc = api->xQueryPhrase(fts, i, &hits, count_row)) != SQLITE_OK) return rc;
    // Of 1000 rows, a phrase in 10 weighs ln(990.5 / 10.5), about 4.55; one in 600 would come out
    // negative and gets 1e-6.
    made->idf.push_back(bm25_idf(rows, hits));
  }
  made->freq.resize(static_cast<std::size_t>(phrases));
  figures = made.get();
  // FTS5 owns the object from here and deletes it itself even when this call fails, so the pointer
  // is cleared below rather than freed.
  rc = api->xSetAuxdata(fts, made.release(), [](void* p) { delete static_cast<QueryFigures*>(p); });
  if (rc != SQLITE_OK) figures = nullptr;
  return rc;
}

// The row's tokens over all columns from its docsize blob: one varint per column.
std::optional<int> tokens_in(sqlite3_value* sizes, int columns) {
  if (sqlite3_value_type(sizes) != SQLITE_BLOB) return std::nullopt;
  const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(sizes));
  const int n = sqlite3_value_bytes(sizes);
  int at = 0, total = 0;
  // For two columns, the bytes 03 81 05 read as 3 and (1 << 7) | 5 = 133, together 136.
  for (int column = 0; column < columns; ++column) {
    std::uint64_t value = 0;
    int length = 0;
    // SQLite's varint: 7 bits a byte, high bit set while more follow; a ninth byte gives all 8.
    for (; length < 9; ++length) {
      if (at + length >= n) return std::nullopt;
      const unsigned char byte = p[at + length];
      if (length == 8) {
        value = (value << 8) | byte;
        ++length;
        break;
      }
      value = (value << 7) | (byte & 0x7f);
      if (!(byte & 0x80)) {
        ++length;
        break;
      }
    }
    at += length;
    total += static_cast<int>(static_cast<std::uint32_t>(value));
  }
  // Bytes left over mean the blob does not fit this number of columns, so its total is not used.
  if (at != n) return std::nullopt;
  return total;
}

void sample_rank(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int argc,
                 sqlite3_value** argv) {
  QueryFigures* figures = nullptr;
  int rc = figures_of(api, fts, figures);
  int instances = 0;
  if (rc == SQLITE_OK) rc = api->xInstCount(fts, &instances);
  // The vector is shared by all rows of the query; without this, counts of the previous row would
  // be added to this one.
  if (rc == SQLITE_OK) std::fill(figures->freq.begin(), figures->freq.end(), 0.0);
  for (int i = 0; rc == SQLITE_OK && i < instances; ++i) {
    int phrase = 0, column = 0, offset = 0;
    rc = api->xInst(fts, i, &phrase, &column, &offset);
    // The column is ignored: a hit in the title counts as much as one in the tags.
    if (rc == SQLITE_OK) figures->freq[static_cast<std::size_t>(phrase)] += 1.0;
  }
  int tokens = 0;
  if (rc == SQLITE_OK) {
    // Without the docsize blob (or a malformed one) FTS5 is asked, as bm25() would.
    const auto sized = argc > 0 ? tokens_in(argv[0], api->xColumnCount(fts)) : std::nullopt;
    if (sized) {
      tokens = *sized;
    } else {
      rc = api->xColumnSize(fts, -1, &tokens);
    }
  }
  if (rc != SQLITE_OK) return sqlite3_result_error_code(result, rc);
  const double size = static_cast<double>(tokens);
  double score = 0.0;
  for (std::size_t i = 0; i < figures->idf.size(); ++i) {
    // A phrase found once in a row of average size gives 2.2 / 2.2, exactly its idf; found twice,
    // 1.375 times that. An absent phrase adds 0.
    score += bm25_share(figures->idf[i], figures->freq[i], size, figures->average_size);
  }
  // Negated as in bm25(), so ascending order puts the best match first.
  sqlite3_result_double(result, -1.0 * score);
}

}  // namespace

std::expected<void, std::string> register_sample_rank(sqlite3* handle) {
  fts5_api* api = fts5_of(handle);
  if (!api || api->iVersion < 2) return std::unexpected("SQLite has no FTS5");
  if (api->xCreateFunction(api, "sample_rank", nullptr, sample_rank, nullptr) != SQLITE_OK) {
    return std::unexpected(std::string("cannot register sample_rank: ") + sqlite3_errmsg(handle));
  }
  return {};
}

}  // namespace vantix::service::db
