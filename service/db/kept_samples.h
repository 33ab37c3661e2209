#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace vantix::service::db {

// Samples chosen without reading their rows: those found in every one of the
// lists `within` (such as the samples carrying every tag asked for) and not
// hidden. Every list ascends.
struct KeptSamples {
  std::vector<std::vector<std::int64_t>> within;
  std::vector<std::int64_t> hidden;

  bool holds(std::int64_t seq) const;
  // Every sample held, ascending; `within` must name at least one list.
  std::vector<std::int64_t> all() const;
};

// Registers `kept_sample(seq, :kept)` on a connection: whether the KeptSamples
// bound as :kept (with Query::bind_pointer and kKeptSamplesType) holds seq. A
// statement that asks it in its WHERE drops the rows it leaves out before it
// reads anything more of them.
inline constexpr char kKeptSamplesType[] = "vantix_kept_samples";
std::expected<void, std::string> register_kept_sample(sqlite3* handle);

}  // namespace vantix::service::db
