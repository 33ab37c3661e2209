/*
 * Decides which samples a KeptSamples holds, either one at a time from inside SQL or as a whole
 * list. Both ways rest on the lists being sorted ascending: the lookups are binary searches and
 * the list is built by merging.
 */
#include "service/db/kept_samples.h"

#include <algorithm>
#include <iterator>

namespace vantix::service::db {
namespace {

void kept_sample(sqlite3_context* result, int, sqlite3_value** argv) {
  // SQLite gives back null unless the value was bound as a pointer under this same type name.
  const auto* kept = static_cast<const KeptSamples*>(sqlite3_value_pointer(argv[1], kKeptSamplesType));
  if (!kept) return sqlite3_result_error(result, "kept_sample: no kept samples bound", -1);
  sqlite3_result_int(result, kept->holds(sqlite3_value_int64(argv[0])) ? 1 : 0);
}

}  // namespace

bool KeptSamples::holds(std::int64_t seq) const {
  // With no lists in `within`, all_of is true and every sample that is not hidden is held.
  return std::ranges::all_of(within, [seq](const auto& list) { return std::ranges::binary_search(list, seq); }) &&
         !std::ranges::binary_search(hidden, seq);
}

std::vector<std::int64_t> KeptSamples::all() const {
  std::vector<std::int64_t> seqs = within.front();
  // Narrows list by list and stops once nothing is left: {1,3,5} and {3,5,9} leave {3,5}, and
  // hidden {5} then leaves {3}.
  for (std::size_t i = 1; i < within.size() && !seqs.empty(); ++i) {
    std::vector<std::int64_t> both;
    std::ranges::set_intersection(seqs, within[i], std::back_inserter(both));
    seqs = std::move(both);
  }
  std::vector<std::int64_t> shown;
  std::ranges::set_difference(seqs, hidden, std::back_inserter(shown));
  return shown;
}

std::expected<void, std::string> register_kept_sample(sqlite3* handle) {
  if (sqlite3_create_function_v2(handle, "kept_sample", 2, SQLITE_UTF8, nullptr, kept_sample, nullptr, nullptr,
                                 nullptr) != SQLITE_OK) {
    return std::unexpected(std::string("cannot register kept_sample: ") + sqlite3_errmsg(handle));
  }
  return {};
}

}  // namespace vantix::service::db
