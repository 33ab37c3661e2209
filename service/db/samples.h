#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "service/db/catalogue_index.h"
#include "service/db/database.h"
#include "service/db/tags.h"

namespace vantix::service::db {

struct PackSummaryRow {
  std::string id;
  std::string title;
  std::optional<std::string> cover_path;
  std::string moderation_status;
  std::optional<std::string> telegram_channel;
  std::optional<std::string> owner_id;
};

struct SampleRow {
  std::int64_t seq = 0;
  std::string id;
  std::string title;
  std::optional<std::string> description;
  std::string sample_type;
  std::optional<double> bpm;
  std::optional<std::string> key;
  double duration_seconds = 0;
  std::string peaks;  // one byte per peak, 0-255
  std::string file_path;
  std::optional<std::string> filename;
  std::string processing_status;
  std::string created_at;
  std::optional<PackSummaryRow> pack;
  std::vector<TagRow> tags;
  bool is_favorite = false;
  std::optional<std::string> owner_id;
};

struct SampleFilter {
  std::vector<std::string> words;     // of the text searched for: each starts a title or tag word
  std::vector<std::int64_t> tag_ids;  // all must match; no duplicates
  std::optional<double> bpm_min;
  std::optional<double> bpm_max;
  std::optional<std::string> key;
  std::optional<std::string> sample_type;
  std::optional<std::string> pack_id;
  bool include_unpublished = false;
};

// What a listing shows of the samples matching a filter, best first (newest
// first without text): how many they are, one page and the best few.
struct SampleMatches {
  std::int64_t total = 0;
  std::vector<std::int64_t> page;
  std::vector<std::int64_t> best;
};
// Read off `catalogue_index`, when there is one at the catalogue's version,
// where it spares SQL reading every match: words, and filters on columns.
SampleMatches match_samples(Database& db, const SampleFilter& filter, std::int64_t limit, std::int64_t offset,
                            std::int64_t best_count, const CatalogueIndex* catalogue_index = nullptr);

// Grows with every write that can change a listing of the catalogue.
std::int64_t catalogue_version(Database& db);

// Full records in the order of `seqs`, with tags and, for a user, favourite marks.
std::vector<SampleRow> load_samples(Database& db, const std::vector<std::int64_t>& seqs,
                                    const std::optional<std::string>& user_id);
std::optional<SampleRow> find_sample(Database& db, const std::string& id, const std::optional<std::string>& user_id);

// Tags that narrow the given samples: common among them but not carried by
// all, most common first, leaving out `exclude`.
std::vector<TagRow> suggest_tags(Database& db, const std::vector<std::int64_t>& seqs,
                                 const std::vector<std::int64_t>& exclude, std::int64_t limit);

std::vector<std::int64_t> similar_sample_seqs(Database& db, const SampleRow& sample, bool include_unpublished,
                                              std::int64_t limit);

struct TitleMatch {
  std::string id;
  std::string title;
};
std::vector<TitleMatch> match_titles(Database& db, const std::string& text_query, std::int64_t limit);

std::optional<std::int64_t> insert_sample(Database& db, const SampleRow& sample,
                                          const std::optional<std::int64_t>& pack_seq,
                                          const std::optional<std::string>& owner_id);
std::expected<void, std::string> add_sample_tag(Database& db, std::int64_t sample_seq, std::int64_t tag_id);

// An owner's samples, of one pack (in upload order) or all of them (newest first).
std::vector<std::int64_t> owner_sample_seqs(Database& db, const std::string& owner_id,
                                            const std::optional<std::int64_t>& pack_seq, std::int64_t limit,
                                            std::int64_t offset);
std::int64_t count_owner_samples(Database& db, const std::string& owner_id,
                                 const std::optional<std::int64_t>& pack_seq);
// Every sample of a pack, whoever owns it, in upload order.
std::vector<std::int64_t> pack_sample_seqs(Database& db, std::int64_t pack_seq);
std::expected<void, std::string> move_samples_to_pack(Database& db, const std::vector<std::int64_t>& sample_seqs,
                                                      std::int64_t pack_seq);
// A tag given to, or taken from, every sample of a pack.
std::expected<void, std::string> add_pack_tag(Database& db, std::int64_t pack_seq, std::int64_t tag_id);
std::expected<void, std::string> remove_pack_tag(Database& db, std::int64_t pack_seq, std::int64_t tag_id);

// The words of free text: runs of ASCII letters and digits and of any other
// characters beyond ASCII.
std::vector<std::string> text_words(const std::string& text);
// An FTS5 expression of word prefixes, all required, in `column` or any;
// nullopt without words.
std::optional<std::string> fts_prefix_query(const std::vector<std::string>& words, const char* column = nullptr);

}  // namespace vantix::service::db
