#pragma once

#include <sqlite3.h>

#include <expected>
#include <string>

namespace vantix::service::db {

// Registers `sample_rank(sample_search, sz)` on a connection: the same score as
// FTS5's bm25() with every column weighted 1, taking the row's size from `sz`,
// its blob in sample_search_docsize joined by the statement itself. bm25()
// reads that size through a statement of its own for every matching row,
// which is most of the cost of ranking a broad query.
std::expected<void, std::string> register_sample_rank(sqlite3* handle);

}  // namespace vantix::service::db
