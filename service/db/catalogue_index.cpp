/*
 * Builds an in-memory inverted index of the catalogue and answers searches from it. read() cuts
 * each row into tokens inside one transaction, then lays the counts out as one flat postings
 * array, with starts_ marking where each term's slice begins. Rows are numbered by ascending seq,
 * and the columns, tag lists and postings all use those numbers, which lets lists be merged and
 * binary-searched. rank() intersects the query words' postings and scores what is left, while
 * newest() walks the rows backwards. Both apply the same column and tag filters.
 */
#include "service/db/catalogue_index.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "service/db/samples.h"
#include "service/db/search_rank.h"
#include "service/db/word_cutter.h"

namespace vantix::service::db {
namespace {

// Every row of the full-text table, with its sample's columns (none for a row
// without one, which only a search of every sample finds).
constexpr char kRows[] =
    "SELECT f.rowid, f.title, f.tags, s.bpm, s.key, s.sample_type, s.pack_seq, s.published FROM sample_search f "
    "LEFT JOIN samples s ON s.seq = f.rowid ORDER BY f.rowid";
constexpr char kPacks[] = "SELECT id, seq FROM packs";
// This order makes each tag's list of rows come out ascending, which the binary search in in_all
// relies on.
constexpr char kTags[] = "SELECT tag_id, sample_seq FROM sample_tags ORDER BY tag_id, sample_seq";
// Keys and types are numbered in 16 bits; a catalogue with more falls back to SQL.
constexpr std::size_t kMostNames = 60000;

// Looks up a token without making a string of it.
struct TermHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view term) const { return std::hash<std::string_view>{}(term); }
};

// Ends the read transaction however the reading ends.
struct ReadTransaction {
  Database& db;
  ~ReadTransaction() { (void)db.exec("COMMIT"); }
};

}  // namespace

std::expected<CatalogueIndex, std::string> CatalogueIndex::read(Database& db) {
  auto cutter = WordCutter::of(db.handle());
  if (!cutter) return std::unexpected(cutter.error());
  CatalogueIndex index;
  // Each distinct token is numbered when first met, and every row adds one
  // entry per token it holds: flat lists, which sort into postings at the end
  // without a list of its own per token while reading.
  std::unordered_map<std::string, std::uint32_t, TermHash, std::equal_to<>> numbers;
  std::vector<const std::string*> by_number;
  struct Met {
    std::uint32_t term;
    std::uint32_t row;
    std::uint32_t count;
  };
  std::vector<Met> met;
  std::vector<std::uint32_t> in_row;
  {
    if (auto ok = db.exec("BEGIN"); !ok) return std::unexpected(ok.error());
    // Declared before the queries, so destroyed after them: their statements are reset before the
    // COMMIT runs, on the early returns too.
    const ReadTransaction transaction{db};
    // Read inside the transaction, so the version and the rows belong to the same snapshot.
    index.version_ = catalogue_version(db);
    auto q = db.query(kRows);
    const auto add = [&](std::string_view token) {
      auto found = numbers.find(token);
      if (found == numbers.end()) {
        found = numbers.emplace(std::string(token), static_cast<std::uint32_t>(by_number.size())).first;
        // An unordered_map never moves its elements, so pointers to its keys outlive later growth.
        by_number.push_back(&found->first);
      }
      in_row.push_back(found->second);
    };
    while (q.step()) {
      const auto row = static_cast<std::uint32_t>(index.seqs_.size());
      in_row.clear();
      // Title and tags go into one list, so a token found once in each counts as 2 for the row.
      for (const int column : {1, 2}) {
        if (!cutter->cut(q.text(column), add)) return std::unexpected("cannot cut the words of sample " + q.text(0));
      }
      // Sorting brings equal tokens together so they can be counted in one pass: 3, 1, 3 becomes
      // 1, 3, 3 and adds two entries, token 1 once and token 3 twice.
      std::ranges::sort(in_row);
      for (std::size_t i = 0; i < in_row.size(); ++i) {
        if (i > 0 && in_row[i] == in_row[i - 1]) {
          ++met.back().count;
        } else {
          met.push_back({in_row[i], row, 1});
        }
      }
      index.seqs_.push_back(q.integer(0));
      index.sizes_.push_back(static_cast<std::uint32_t>(in_row.size()));
      index.total_tokens_ += static_cast<std::int64_t>(in_row.size());
      index.columns_.push_back({.bpm = q.optional_real(3),
                                .pack_seq = q.is_null(6) ? 0 : q.integer(6),
                                .key = index.number_of(q.optional_text(4)),
                                .sample_type = index.number_of(q.optional_text(5)),
                                .published = !q.is_null(7) && q.integer(7) == 1});
    }
    if (!q.error().empty()) return std::unexpected(q.error());
    // Checked only after the reading, which is soon enough: a number can wrap only past 65535
    // names, and such an index is refused here.
    if (index.names_.size() > kMostNames) return std::unexpected("more keys and types than the index can number");
    auto packs = db.query(kPacks);
    while (packs.step()) index.pack_seqs_.emplace(packs.text(0), packs.integer(1));
    auto tags = db.query(kTags);
    while (tags.step()) {
      // seqs_ is ascending because kRows orders by rowid. A tagged sample without a full-text row
      // has no number here and is skipped.
      const auto row = std::ranges::lower_bound(index.seqs_, tags.integer(1));
      if (row == index.seqs_.end() || *row != tags.integer(1)) continue;
      index.tag_rows_[tags.integer(0)].push_back(static_cast<std::uint32_t>(row - index.seqs_.begin()));
    }
  }
  // Terms in byte order, each term's postings in row order (as met).
  std::vector<std::pair<std::string_view, std::uint32_t>> sorted;
  sorted.reserve(by_number.size());
  for (std::uint32_t n = 0; n < by_number.size(); ++n) sorted.emplace_back(*by_number[n], n);
  std::ranges::sort(sorted);
  std::vector<std::uint32_t> place(sorted.size());
  index.terms_.reserve(sorted.size());
  for (std::uint32_t at = 0; at < sorted.size(); ++at) {
    // Maps a token's first-met number to its sorted position: if snare was met first and kick
    // second, place is {1, 0}.
    place[sorted[at].second] = at;
    index.terms_.emplace_back(sorted[at].first);
  }
  // A counting sort of the entries by term. With entries for terms 1, 0, 1 the counts give starts_
  // {0, 1, 2}, and the running sum makes it {0, 1, 3}: term 0 owns slot 0 and term 1 slots 1 and
  // 2. The spare element at the end lets the last term's slice be read like the others.
  index.starts_.assign(sorted.size() + 1, 0);
  for (const auto& m : met) ++index.starts_[place[m.term] + 1];
  for (std::size_t t = 1; t < index.starts_.size(); ++t) index.starts_[t] += index.starts_[t - 1];
  index.postings_.resize(met.size());
  std::vector<std::size_t> next(index.starts_.begin(), index.starts_.end() - 1);
  // Entries were met row by row and are placed in that order, so each term's slice stays ascending
  // by row without a further sort.
  for (const auto& m : met) index.postings_[next[place[m.term]]++] = {m.row, m.count};
  return index;
}

std::uint16_t CatalogueIndex::number_of(const std::optional<std::string>& name) {
  if (!name) return 0;
  // emplace leaves a known name as it is and returns its number. A new one gets the size before
  // insertion plus one, so numbering starts at 1 and 0 is left for none. Keys and types share the
  // numbering.
  return names_.emplace(*name, static_cast<std::uint16_t>(names_.size() + 1)).first->second;
}

// As the SQL filters: a sample without a tempo or key fails any test of it.
bool CatalogueIndex::Wanted::keeps(const Columns& row) const {
  return (filter.include_unpublished || row.published) &&
         (!filter.bpm_min || (row.bpm && *row.bpm >= *filter.bpm_min)) &&
         (!filter.bpm_max || (row.bpm && *row.bpm <= *filter.bpm_max)) && (!key || row.key == *key) &&
         (!sample_type || row.sample_type == *sample_type) && (!pack_seq || row.pack_seq == *pack_seq);
}

std::optional<CatalogueIndex::Wanted> CatalogueIndex::wanted(const SampleFilter& filter) const {
  // Wanted keeps a reference to the filter, so the filter must outlive it.
  Wanted wanted{.filter = filter};
  const auto number = [this](const std::string& name) -> std::optional<std::uint16_t> {
    const auto found = names_.find(name);
    return found == names_.end() ? std::nullopt : std::optional(found->second);
  };
  // A key no row has cannot match, so the whole search is known to be empty; the same goes for the
  // type and pack below.
  if (filter.key && !(wanted.key = number(*filter.key))) return std::nullopt;
  if (filter.sample_type && !(wanted.sample_type = number(*filter.sample_type))) return std::nullopt;
  if (filter.pack_id) {
    const auto found = pack_seqs_.find(*filter.pack_id);
    if (found == pack_seqs_.end()) return std::nullopt;
    wanted.pack_seq = found->second;
  }
  return wanted;
}

std::optional<std::vector<const std::vector<std::uint32_t>*>> CatalogueIndex::tagged(const SampleFilter& filter) const {
  std::vector<const std::vector<std::uint32_t>*> lists;
  for (const auto tag_id : filter.tag_ids) {
    const auto found = tag_rows_.find(tag_id);
    if (found == tag_rows_.end()) return std::nullopt;
    // Points into tag_rows_, so the lists are good only while the index lives unchanged.
    lists.push_back(&found->second);
  }
  // The shortest first: it is walked, the others only searched.
  std::ranges::sort(lists, {}, [](const auto* list) { return list->size(); });
  return lists;
}

namespace {

// True for an empty set of lists, so a filter without tags keeps every row.
bool in_all(const std::vector<const std::vector<std::uint32_t>*>& lists, std::uint32_t row) {
  return std::ranges::all_of(lists, [row](const auto* list) { return std::ranges::binary_search(*list, row); });
}

}  // namespace

std::vector<std::int64_t> CatalogueIndex::newest(const SampleFilter& filter, std::int64_t window,
                                                 std::int64_t& total) const {
  std::vector<std::int64_t> seqs;
  total = 0;
  const auto columns = wanted(filter);
  const auto lists = tagged(filter);
  if (!columns || !lists) return seqs;
  const auto take = [&](std::uint32_t row) {
    if (!columns->keeps(columns_[row])) return;
    // Rows past the window are still counted: with a window of 2 and 5 matches, seqs gets 2 and
    // total is 5. That is why the walks below never stop early.
    if (total++ < window) seqs.push_back(seqs_[row]);
  };
  if (lists->empty()) {
    // Testing before decrementing lets an unsigned row count down to 0: three rows give 2, 1, 0,
    // and none gives no turn.
    for (auto row = static_cast<std::uint32_t>(seqs_.size()); row-- > 0;) take(row);
    return seqs;
  }
  const auto& shortest = *lists->front();
  const std::vector<const std::vector<std::uint32_t>*> others(lists->begin() + 1, lists->end());
  for (auto row = shortest.rbegin(); row != shortest.rend(); ++row) {
    if (in_all(others, *row)) take(*row);
  }
  return seqs;
}

std::vector<CatalogueIndex::Posting> CatalogueIndex::rows_holding(const std::string& prefix) const {
  // Sorted terms put those sharing a prefix side by side: among kick, kicks, snare the prefix kick
  // spans 0 to 2, so its postings run from starts_[0] to starts_[2].
  const auto first = std::ranges::lower_bound(terms_, prefix);
  auto last = first;
  while (last != terms_.end() && last->starts_with(prefix)) ++last;
  const auto from = static_cast<std::size_t>(first - terms_.begin());
  const auto to = static_cast<std::size_t>(last - terms_.begin());
  const auto begin = postings_.begin() + static_cast<std::ptrdiff_t>(starts_[from]);
  const auto end = postings_.begin() + static_cast<std::ptrdiff_t>(starts_[to]);
  // One term's slice is already in row order with each row once, so it needs no merging; no term
  // gives an empty slice.
  if (to - from <= 1) return {begin, end};
  // Many terms share the prefix: their counts are summed per row, in row
  // order; by sorting when they are few, else over a count for every row.
  if (static_cast<std::size_t>(end - begin) < seqs_.size() / 8) {
    std::vector<Posting> all(begin, end);
    std::ranges::sort(all, {}, &Posting::row);
    std::vector<Posting> rows;
    for (const auto& posting : all) {
      // Two terms in the same row become one posting: row 4 with 1 and row 4 with 2 give row 4
      // with 3.
      if (!rows.empty() && rows.back().row == posting.row) {
        rows.back().count += posting.count;
      } else {
        rows.push_back(posting);
      }
    }
    return rows;
  }
  std::vector<std::uint32_t> counts(seqs_.size(), 0);
  for (std::size_t p = starts_[from]; p < starts_[to]; ++p) counts[postings_[p].row] += postings_[p].count;
  std::vector<Posting> rows;
  for (std::uint32_t row = 0; row < counts.size(); ++row) {
    if (counts[row]) rows.push_back({row, counts[row]});
  }
  return rows;
}

std::optional<std::vector<RankedSample>> CatalogueIndex::rank(Database& db, const SampleFilter& filter) const {
  auto cutter = WordCutter::of(db.handle());
  if (!cutter) return std::nullopt;
  std::vector<std::string> prefixes;
  for (const auto& word : filter.words) {
    std::vector<std::string> tokens;
    // Null tells the caller that this index cannot answer, unlike an empty list, which means
    // nothing matched.
    if (!cutter->cut(word, [&](std::string_view token) { tokens.emplace_back(token); }) || tokens.size() != 1) {
      return std::nullopt;
    }
    prefixes.push_back(std::move(tokens.front()));
  }
  std::vector<RankedSample> ranked;
  const auto columns = wanted(filter);
  const auto lists = tagged(filter);
  // Also keeps the average below from dividing by zero rows.
  if (prefixes.empty() || seqs_.empty() || !columns || !lists) return ranked;
  const auto rows = static_cast<std::int64_t>(seqs_.size());
  const double average_size = static_cast<double>(total_tokens_) / static_cast<double>(rows);
  // The rows holding every word so far, and each word's count in each of them.
  std::vector<std::uint32_t> matched;
  std::vector<std::vector<std::uint32_t>> counts;
  std::vector<double> idf;
  for (const auto& prefix : prefixes) {
    const auto holding = rows_holding(prefix);
    // Taken over all rows holding the word, before any filter, so a filter narrows the results
    // without changing their scores.
    idf.push_back(bm25_idf(rows, static_cast<std::int64_t>(holding.size())));
    // True for the first word only, since it adds a list to counts even when no row holds it.
    if (counts.empty()) {
      counts.emplace_back();
      for (const auto& posting : holding) {
        matched.push_back(posting.row);
        counts.back().push_back(posting.count);
      }
      continue;
    }
    // Both sides ascend by row, so one forward pass finds the common rows: matched 2, 5, 9 against
    // holding 5, 7, 9 leaves 5, 9. The counts of the earlier words are carried along for the rows
    // that stay, and the extra list takes this word's.
    std::vector<std::uint32_t> both;
    std::vector<std::vector<std::uint32_t>> both_counts(counts.size() + 1);
    std::size_t h = 0;
    for (std::size_t m = 0; m < matched.size(); ++m) {
      while (h < holding.size() && holding[h].row < matched[m]) ++h;
      if (h == holding.size()) break;
      if (holding[h].row != matched[m]) continue;
      both.push_back(matched[m]);
      for (std::size_t w = 0; w < counts.size(); ++w) both_counts[w].push_back(counts[w][m]);
      both_counts.back().push_back(holding[h].count);
    }
    matched = std::move(both);
    counts = std::move(both_counts);
  }
  ranked.reserve(matched.size());
  for (std::size_t m = 0; m < matched.size(); ++m) {
    if (!columns->keeps(columns_[matched[m]]) || !in_all(*lists, matched[m])) continue;
    const double size = static_cast<double>(sizes_[matched[m]]);
    double score = 0.0;
    for (std::size_t w = 0; w < counts.size(); ++w) {
      score += bm25_share(idf[w], static_cast<double>(counts[w][m]), size, average_size);
    }
    // The shares are added in query order, as floating-point sums depend on it, and the sign is
    // turned so that a better match ranks lower.
    ranked.push_back({-1.0 * score, seqs_[matched[m]]});
  }
  return ranked;
}

}  // namespace vantix::service::db
