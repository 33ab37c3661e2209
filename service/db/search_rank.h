#pragma once

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <expected>
#include <string>

namespace vantix::service::db {

// bm25's constants, as FTS5 has them.
inline constexpr double kBm25K1 = 1.2;
inline constexpr double kBm25B = 0.75;

// A phrase's weight, from how many of the table's rows hold it. A phrase in
// more than half the rows would weigh negative: it counts a little instead.
inline double bm25_idf(std::int64_t rows, std::int64_t hits) {
  const double idf = std::log((static_cast<double>(rows - hits) + 0.5) / (static_cast<double>(hits) + 0.5));
  return idf <= 0.0 ? 1e-6 : idf;
}

// One phrase's share of a row's score, term for term as bm25() computes it, so
// that every ranker of ours gives equal rows exactly equal scores.
inline double bm25_share(double idf, double freq, double size, double average_size) {
  return idf * ((freq * (kBm25K1 + 1.0)) / (freq + kBm25K1 * (1 - kBm25B + kBm25B * size / average_size)));
}

// Registers `sample_rank(sample_search, sz)` on a connection: the same score as
// FTS5's bm25() with every column weighted 1, taking the row's size from `sz`,
// its blob in sample_search_docsize joined by the statement itself. bm25()
// reads that size through a statement of its own for every matching row,
// which is most of the cost of ranking a broad query.
std::expected<void, std::string> register_sample_rank(sqlite3* handle);

}  // namespace vantix::service::db
