#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "service/db/database.h"

namespace vantix::service::db {

struct SampleFilter;

struct RankedSample {
  double rank;  // lower is better, as FTS5 ranks
  std::int64_t seq;
};

// What a search of the catalogue reads, held in memory at one catalogue
// version: the words of the full-text table of samples and the columns a
// search filters on. A broad search (a word's first letters match a quarter of
// the catalogue, or a filter on tempo half of it) ranks and filters every match
// from flat lists, where SQL walks each match's position lists, calls a
// function per row and reads the sample's row. Its answers are the SQL's to
// the last bit: the same tokens, counts and bm25 arithmetic, the same filters.
class CatalogueIndex final {
 public:
  // The table and the catalogue version it is at, read in one transaction.
  static std::expected<CatalogueIndex, std::string> read(Database& db);

  std::int64_t version() const { return version_; }

  // Every sample whose title or tags hold a token starting with each word's
  // token and that the filter's tags, columns and publication keep, with its
  // rank, in no order. Null when a word is not one token: FTS5 matches such a
  // word as a phrase, by position, which this does not hold.
  std::optional<std::vector<RankedSample>> rank(Database& db, const SampleFilter& filter) const;

  // The samples the filter's tags, columns and publication keep, newest
  // first: the first `window`, and in `total` how many there are.
  std::vector<std::int64_t> newest(const SampleFilter& filter, std::int64_t window, std::int64_t& total) const;

 private:
  struct Posting {
    std::uint32_t row;  // index into seqs_
    std::uint32_t count;
  };
  // What a search filters on, of one row's sample.
  struct Columns {
    std::optional<double> bpm;
    std::int64_t pack_seq = 0;  // 0: none
    std::uint16_t key = 0;      // into names_; 0: none
    std::uint16_t sample_type = 0;
    bool published = false;
  };
  // The rows holding one query word, ascending, with how often each does.
  std::vector<Posting> rows_holding(const std::string& prefix) const;
  // A filter with the names it asks for turned into the numbers Columns hold;
  // null when no row can match.
  struct Wanted {
    const SampleFilter& filter;
    std::optional<std::uint16_t> key;
    std::optional<std::uint16_t> sample_type;
    std::optional<std::int64_t> pack_seq;

    bool keeps(const Columns& row) const;
  };
  std::optional<Wanted> wanted(const SampleFilter& filter) const;
  // The rows carrying each of the filter's tags, one list per tag; null when
  // no row can carry them all.
  std::optional<std::vector<const std::vector<std::uint32_t>*>> tagged(const SampleFilter& filter) const;
  // The number standing for a key or type; made when new.
  std::uint16_t number_of(const std::optional<std::string>& name);

  std::int64_t version_ = 0;
  std::vector<std::int64_t> seqs_;                                         // per row, ascending
  std::vector<std::uint32_t> sizes_;                                       // tokens per row
  std::vector<Columns> columns_;                                           // per row
  std::unordered_map<std::string, std::uint16_t> names_;                   // keys and types, as stored; from 1
  std::unordered_map<std::string, std::int64_t> pack_seqs_;                // by pack id
  std::unordered_map<std::int64_t, std::vector<std::uint32_t>> tag_rows_;  // by tag id, ascending
  std::int64_t total_tokens_ = 0;
  std::vector<std::string> terms_;   // sorted
  std::vector<std::size_t> starts_;  // per term, its first posting; one more at the end
  std::vector<Posting> postings_;
};

}  // namespace vantix::service::db
