#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace vantix::service::db {

// Samples chosen without reading their rows: those that carry every tag asked
// for (when tags are asked for) and are not hidden. Both lists ascend.
struct KeptSamples {
  bool tags_asked = false;
  std::vector<std::int64_t> tagged;
  std::vector<std::int64_t> hidden;

  bool holds(std::int64_t seq) const;
};

// Registers `kept_sample(seq, :kept)` on a connection: whether the KeptSamples
// bound as :kept (with Query::bind_pointer and kKeptSamplesType) holds seq. A
// statement that asks it in its WHERE drops the rows it leaves out before it
// reads anything more of them.
inline constexpr char kKeptSamplesType[] = "vantix_kept_samples";
std::expected<void, std::string> register_kept_sample(sqlite3* handle);

}  // namespace vantix::service::db
