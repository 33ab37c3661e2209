/*
 * Searches, loads and writes samples, with their packs, tags and favorites. match_samples turns a
 * filter into an ordered list of seqs and a total, and load_samples turns seqs into full rows in
 * the same order. The matching takes one of several routes: ranked text, the in-memory catalogue
 * index, sorted seq lists intersected in memory, or plain SQL. The statements are put together
 * from macros at compile time, so a parameter added to a macro must also be bound in bind_columns
 * or bind_filter. A larger seq counts as newer throughout.
 */
#include "service/db/samples.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "service/db/kept_samples.h"
#include "service/db/tag_order.h"

namespace vantix::service::db {
namespace {

// Each condition turns itself off when its parameter is NULL, so one statement serves every
// combination of column filters. Both tempo bounds are inclusive, and a sample without a bpm fails
// as soon as either bound is set, because comparing NULL is never true. The text starts with AND,
// so it must follow a WHERE condition.
#define SAMPLE_FILTER(visible)                                                          \
  " AND (:bpm_min IS NULL OR s.bpm >= :bpm_min)"                                        \
  " AND (:bpm_max IS NULL OR s.bpm <= :bpm_max)"                                        \
  " AND (:key IS NULL OR s.key = :key)"                                                 \
  " AND (:sample_type IS NULL OR s.sample_type = :sample_type)"                         \
  " AND (:pack_id IS NULL OR s.pack_seq = (SELECT seq FROM packs WHERE id = :pack_id))" \
  " AND " visible
// Samples carrying every tag asked for; built once per statement, and only when
// more than the one tag that drives the statement is asked for.
#define ALL_TAGS(fewest)                                                                                   \
  " AND (:tag_count <= " fewest                                                                            \
  " OR s.seq IN (SELECT sample_seq FROM sample_tags WHERE tag_id IN (SELECT value FROM json_each(:tags)) " \
  "GROUP BY sample_seq HAVING count(*) = :tag_count))"

// The two values for `visible`. EVERY is a condition that always holds, which keeps the trailing
// AND of SAMPLE_FILTER valid SQL.
#define PUBLIC "s.published = 1"
#define EVERY "1"

// WHERE 1 only gives the leading AND of the filter something to attach to.
#define UNTAGGED(visible) " FROM samples s WHERE 1" SAMPLE_FILTER(visible)
// With tags, the first tag's index drives: its samples come newest first, and
// only they are looked at, each by its rowid.
#define TAGGED(visible)                                                          \
  " FROM sample_tags d CROSS JOIN samples s NOT INDEXED ON s.seq = d.sample_seq" \
  " WHERE d.tag_id = :first_tag" SAMPLE_FILTER(visible) ALL_TAGS("1")
// Every match with its rank, unsorted: the caller counts them and keeps the best.
// The rank reads each row's size from the docsize table joined here, only for
// the rows that pass the filter; the sample is looked up by its rowid.
#define RANKED_TEXT(visible)                                                                             \
  "SELECT s.seq, sample_rank(sample_search, z.sz) FROM sample_search f CROSS JOIN samples s NOT INDEXED" \
  " ON s.seq = f.rowid CROSS JOIN sample_search_docsize z ON z.id = f.rowid WHERE sample_search "        \
  "MATCH :q" SAMPLE_FILTER(visible) ALL_TAGS("0")

// Statements by [only published]. The published count is the whole table's,
// which SQLite sums page by page, less the few unpublished samples.
constexpr const char* kCountAll[2] = {
    "SELECT count(*) FROM samples",
    "SELECT (SELECT count(*) FROM samples) - "
    "(SELECT count(*) FROM samples INDEXED BY samples_published WHERE published = 0)"};
// In each of these pairs index 0 sees all samples and index 1 only the published ones; callers
// compute the index from include_unpublished.
constexpr const char* kCount[2] = {"SELECT count(*)" UNTAGGED(EVERY), "SELECT count(*)" UNTAGGED(PUBLIC)};
constexpr const char* kNewest[2] = {"SELECT s.seq" UNTAGGED(EVERY) " ORDER BY s.seq DESC LIMIT :window",
                                    "SELECT s.seq" UNTAGGED(PUBLIC) " ORDER BY s.seq DESC LIMIT :window"};
constexpr const char* kCountTagged[2] = {"SELECT count(*)" TAGGED(EVERY), "SELECT count(*)" TAGGED(PUBLIC)};
// Sorted by the tag row's copy of the seq, equal to s.seq through the join, so that the driving
// index can supply the order and LIMIT can stop early.
constexpr const char* kNewestTagged[2] = {"SELECT s.seq" TAGGED(EVERY) " ORDER BY d.sample_seq DESC LIMIT :window",
                                          "SELECT s.seq" TAGGED(PUBLIC) " ORDER BY d.sample_seq DESC LIMIT :window"};
constexpr const char* kRankedText[2] = {RANKED_TEXT(EVERY), RANKED_TEXT(PUBLIC)};

// Published samples filtered by key, type or tempo are counted over the range
// of an index that leads with that column and holds the other filtered ones; a
// key's range, narrow, is also read whole. No sample row is read.
#define BY_KEY " FROM samples s INDEXED BY samples_by_key WHERE s.key = :key" SAMPLE_FILTER(PUBLIC)
// INDEXED BY makes SQLite refuse the statement if the index is missing or unusable, so a change to
// these indexes has to be matched here. The plain equality on key looks redundant beside the one
// in SAMPLE_FILTER, but that one sits in an OR with a NULL test and cannot narrow the index range.
constexpr char kCountByKey[] = "SELECT count(*)" BY_KEY;
constexpr char kSeqsByKey[] = "SELECT s.seq" BY_KEY;
constexpr char kCountByType[] =
    "SELECT count(*) FROM samples s INDEXED BY samples_by_type WHERE s.sample_type = "
    ":sample_type" SAMPLE_FILTER(PUBLIC);
// 1e999 overflows to infinity in SQLite, so a missing bound becomes an open end: with only bpm_min
// = 120 the range runs from 120 upwards. Samples without a bpm are never inside it.
constexpr char kCountByBpm[] =
    "SELECT count(*) FROM samples s INDEXED BY samples_by_bpm WHERE s.bpm BETWEEN ifnull(:bpm_min, -1e999) AND "
    "ifnull(:bpm_max, 1e999)" SAMPLE_FILTER(PUBLIC);

// Text without a column filter needs no sample row: every match kept by its
// tags and publication, with its rank, which is worked out only for them.
constexpr char kRankedTextOnly[] =
    "SELECT f.rowid, sample_rank(sample_search, z.sz) FROM sample_search f CROSS JOIN sample_search_docsize z "
    "ON z.id = f.rowid WHERE sample_search MATCH :q AND kept_sample(f.rowid, :kept)";
constexpr char kUnpublished[] = "SELECT seq FROM samples INDEXED BY samples_published WHERE published = 0 ORDER BY seq";
// The ascending order matters: the lists are intersected as sorted lists, and newest_kept gets its
// order by reversing the result.
constexpr char kSamplesOfTag[] = "SELECT sample_seq FROM sample_tags WHERE tag_id = :tag_id ORDER BY sample_seq";

constexpr char kCatalogueVersion[] = "SELECT n FROM catalogue_version";

// Counted per tag id off the samples' own tag rows, and only the counted tags looked up by name.
constexpr char kSuggest[] =
    "SELECT t.id, t.name, t.category, g.n FROM (SELECT st.tag_id AS id, count(*) AS n FROM "
    "(SELECT DISTINCT value FROM json_each(:seqs)) j JOIN sample_tags st ON st.sample_seq = j.value "
    "GROUP BY st.tag_id) g JOIN tags t ON t.id = g.id WHERE g.n < :matched AND t.id NOT IN (SELECT value FROM "
    "json_each(:exclude)) ORDER BY g.n DESC, t.name LIMIT :limit";

// read_sample reads these columns by position, so the order here and the numbers there must change
// together. The LEFT JOIN keeps samples that belong to no pack.
#define SAMPLE_COLUMNS                                                                                             \
  "SELECT s.seq, s.id, s.title, s.description, s.sample_type, s.bpm, s.key, s.duration_seconds, s.peaks, "         \
  "s.file_path, s.filename, s.processing_status, s.created_at, p.id, p.title, p.cover_path, p.moderation_status, " \
  "p.telegram_channel, p.owner_id, s.owner_id FROM samples s LEFT JOIN packs p ON p.seq = s.pack_seq "

constexpr char kBySeqs[] = SAMPLE_COLUMNS "WHERE s.seq IN (SELECT value FROM json_each(:seqs))";
constexpr char kById[] = SAMPLE_COLUMNS "WHERE s.id = :id";
// The sample's seq comes fourth, after the tag's own columns, and tells attach_tags_and_favorites
// which row the tag goes to.
constexpr char kTagsOf[] =
    "SELECT t.id, t.name, t.category, st.sample_seq FROM sample_tags st JOIN tags t ON t.id = st.tag_id "
    "WHERE st.sample_seq IN (SELECT value FROM json_each(:seqs)) ORDER BY " TAG_ORDER("t.");
constexpr char kFavoritesAmong[] =
    "SELECT sample_seq FROM favorites WHERE user_id = :user_id AND sample_seq IN (SELECT value FROM json_each(:seqs))";
// Scores 3 for each shared tag, 2 for the same key, 2 for a tempo within 5 bpm or 1 within 15, and
// 1 for the same type. Two shared tags, the same key, 12 bpm apart and the same type give 6 + 2 +
// 1 + 1 = 10. A shared tag, the same key or a tempo within 5 is needed to be listed at all; the
// type or a looser tempo only adds to the score. A missing key or bpm on either side scores
// nothing.
constexpr char kSimilar[] =
    "WITH shared AS (SELECT st.sample_seq AS seq, count(*) AS n FROM sample_tags st "
    "  WHERE st.tag_id IN (SELECT tag_id FROM sample_tags WHERE sample_seq = :seq) AND st.sample_seq <> :seq "
    "  GROUP BY st.sample_seq) "
    "SELECT s.seq, coalesce(sh.n, 0) * 3 + (CASE WHEN s.key = :key THEN 2 ELSE 0 END) "
    "  + (CASE WHEN abs(s.bpm - :bpm) <= 5 THEN 2 WHEN abs(s.bpm - :bpm) <= 15 THEN 1 ELSE 0 END) "
    "  + (CASE WHEN s.sample_type = :sample_type THEN 1 ELSE 0 END) AS score "
    "FROM samples s LEFT JOIN shared sh ON sh.seq = s.seq "
    "WHERE s.seq <> :seq AND (sh.n IS NOT NULL OR s.key = :key OR abs(s.bpm - :bpm) <= 5) "
    "AND (:all = 1 OR s.published = 1) ORDER BY score DESC, s.seq DESC LIMIT :limit";
// FTS5 ranks better matches lower, so the ascending order puts the best first.
constexpr char kMatchTitles[] =
    "SELECT s.id, s.title FROM sample_search f JOIN samples s ON s.seq = f.rowid WHERE sample_search MATCH :q "
    "AND s.published = 1 ORDER BY f.rank LIMIT :limit";
// Neither seq nor published is listed, so the table supplies both.
constexpr char kInsert[] =
    "INSERT INTO samples (id, title, description, sample_type, bpm, key, duration_seconds, peaks, file_path, "
    "filename, pack_seq, owner_id, processing_status, created_at) VALUES (:id, :title, :description, :sample_type, "
    ":bpm, :key, :duration_seconds, :peaks, :file_path, :filename, :pack_seq, :owner_id, :processing_status, "
    ":created_at)";
// OR IGNORE turns a tag the sample already carries into a success without a second row.
constexpr char kAddTag[] = "INSERT OR IGNORE INTO sample_tags (sample_seq, tag_id) VALUES (:sample_seq, :tag_id)";
#define OWNED " FROM samples WHERE owner_id = :owner_id AND (:pack_seq IS NULL OR pack_seq = :pack_seq)"
// Without a pack the newest come first, within a pack the oldest: seqs 4 and 9 sort by -4 and -9
// into 9, 4 in the first case, and stay 4, 9 in the second.
constexpr char kOwned[] =
    "SELECT seq" OWNED " ORDER BY CASE WHEN :pack_seq IS NULL THEN -seq ELSE seq END LIMIT :limit OFFSET :offset";
constexpr char kCountOwned[] = "SELECT count(*)" OWNED;
constexpr char kPackSamples[] = "SELECT seq FROM samples WHERE pack_seq = :pack_seq ORDER BY seq";
constexpr char kMoveToPack[] =
    "UPDATE samples SET pack_seq = :pack_seq WHERE seq IN (SELECT value FROM json_each(:seqs))";
constexpr char kAddPackTag[] =
    "INSERT OR IGNORE INTO sample_tags (sample_seq, tag_id) SELECT seq, :tag_id FROM samples WHERE pack_seq = "
    ":pack_seq";
constexpr char kRemovePackTag[] =
    "DELETE FROM sample_tags WHERE tag_id = :tag_id AND sample_seq IN (SELECT seq FROM samples WHERE pack_seq = "
    ":pack_seq)";

// Fills everything but the tags and the favorite mark, which attach_tags_and_favorites adds. The
// owner is column 19 because the pack's six columns, 13 to 18, come before it.
SampleRow read_sample(const Query& q) {
  SampleRow row{.seq = q.integer(0),
                .id = q.text(1),
                .title = q.text(2),
                .description = q.optional_text(3),
                .sample_type = q.text(4),
                .bpm = q.optional_real(5),
                .key = q.optional_text(6),
                .duration_seconds = q.real(7),
                .peaks = q.blob(8),
                .file_path = q.text(9),
                .filename = q.optional_text(10),
                .processing_status = q.text(11),
                .created_at = q.text(12),
                .owner_id = q.optional_text(19)};
  // The pack's id is NULL exactly when the LEFT JOIN found no pack, and then its other columns are
  // NULL too and must not be read as text.
  if (!q.is_null(13)) {
    row.pack = PackSummaryRow{.id = q.text(13),
                              .title = q.text(14),
                              .cover_path = q.optional_text(15),
                              .moderation_status = q.text(16),
                              .telegram_channel = q.optional_text(17),
                              .owner_id = q.optional_text(18)};
  }
  return row;
}

// Fills in tags and favorites for all rows with one query each instead of one per sample. Without
// a user no favorites are looked up.
void attach_tags_and_favorites(Database& db, std::vector<SampleRow>& rows, const std::optional<std::string>& user_id) {
  if (rows.empty()) return;
  std::vector<std::int64_t> seqs;
  std::unordered_map<std::int64_t, SampleRow*> by_seq;
  for (auto& row : rows) {
    seqs.push_back(row.seq);
    // These pointers reach into the caller's vector, so rows must not grow or be reordered until
    // both queries are done. Each seq should occur once, as only its last row would be filled.
    by_seq[row.seq] = &row;
  }
  const std::string seqs_json = json_int_array(seqs);
  {
    auto q = db.query(kTagsOf);
    q.bind(":seqs", seqs_json);
    while (q.step()) by_seq[q.integer(3)]->tags.push_back(read_tag(q));
  }
  if (user_id) {
    auto q = db.query(kFavoritesAmong);
    q.bind(":user_id", *user_id).bind(":seqs", seqs_json);
    while (q.step()) by_seq[q.integer(0)]->is_favorite = true;
  }
}

// Every byte of a multi-byte UTF-8 character is 0x80 or above, so letters outside ASCII stay whole
// within a word. The unsigned parameter matters too: std::isalnum is undefined for negative
// values.
bool is_word_byte(unsigned char c) { return std::isalnum(c) || c >= 0x80; }

}  // namespace

namespace {

bool filters_columns(const SampleFilter& filter) {
  return filter.bpm_min || filter.bpm_max || filter.key || filter.sample_type || filter.pack_id;
}

// All five are bound every time; an empty optional has to arrive as NULL, which is what switches
// its condition off.
void bind_columns(Query& q, const SampleFilter& filter) {
  q.bind(":bpm_min", filter.bpm_min)
      .bind(":bpm_max", filter.bpm_max)
      .bind(":key", filter.key)
      .bind(":sample_type", filter.sample_type)
      .bind(":pack_id", filter.pack_id);
}

// Follows the macros: text statements take :q, tagged ones without text take :first_tag, and both
// take the tag list that ALL_TAGS checks. ALL_TAGS compares the number of a sample's matching tag
// rows with the size of the list, so the tag ids must be distinct.
void bind_filter(Query& q, const SampleFilter& filter) {
  const auto text = fts_prefix_query(filter.words);
  if (text) q.bind(":q", *text);
  if (!text && !filter.tag_ids.empty()) q.bind(":first_tag", filter.tag_ids.front());
  bind_columns(q, filter);
  if (text || !filter.tag_ids.empty()) {
    q.bind(":tag_count", static_cast<std::int64_t>(filter.tag_ids.size()))
        .bind(":tags", json_int_array(filter.tag_ids));
  }
}

// Best rank first, the newer sample first among equals.
bool better(const RankedSample& a, const RankedSample& b) {
  return a.rank < b.rank || (a.rank == b.rank && a.seq > b.seq);
}

// Ascending, as every list of samples below.
std::vector<std::int64_t> unpublished_seqs(Database& db) { return db.query(kUnpublished).rows(first_integer); }

// Only a key's range is narrow enough to pay for reading it whole: a type or a
// tempo holds a large share of the catalogue, cheaper checked row by row. A
// pack's samples are few and have an index of their own.
bool reads_key_range(const SampleFilter& filter) {
  // kSeqsByKey reads published samples only, hence the test on include_unpublished.
  return filter.key && !filter.include_unpublished && !filter.pack_id;
}

// The samples carrying every tag, read off the tags' index.
KeptSamples tagged_samples(Database& db, const std::vector<std::int64_t>& tag_ids) {
  KeptSamples kept;
  for (const auto tag_id : tag_ids) {
    auto q = db.query(kSamplesOfTag);
    q.bind(":tag_id", tag_id);
    // One list per tag; a sample has to appear in each of them to be kept.
    kept.within.push_back(q.rows(first_integer));
  }
  return kept;
}

// The samples kept by the filter's tags, key and publication, each read off an
// index; none when the filter asks for columns that must be read row by row.
std::optional<KeptSamples> kept_samples(Database& db, const SampleFilter& filter) {
  const bool key_range = reads_key_range(filter);
  // Without a usable key range, a tempo, type or pack filter cannot be answered by seq lists, and
  // the caller has to fall back to a statement that reads the columns.
  if (filters_columns(filter) && !key_range) return std::nullopt;
  auto kept = tagged_samples(db, filter.tag_ids);
  if (key_range) {
    auto q = db.query(kSeqsByKey);
    bind_columns(q, filter);
    auto seqs = q.rows(first_integer);
    // kSeqsByKey has no ORDER BY and yields the index's own order, while the lists in `within`
    // must ascend.
    std::ranges::sort(seqs);
    kept.within.push_back(std::move(seqs));
  } else if (!filter.include_unpublished) {
    // Only needed without a key range, since kSeqsByKey has already left the unpublished samples
    // out.
    kept.hidden = unpublished_seqs(db);
  }
  return kept;
}

// Every text match is counted, only the best `window` are sorted.
std::vector<std::int64_t> best_text_matches(std::vector<RankedSample> ranked, std::int64_t window,
                                            std::int64_t& total) {
  total = static_cast<std::int64_t>(ranked.size());
  // Capped at the number of matches so the iterator stays in range. With 1000 matches and a window
  // of 60, total is 1000 and only the best 60 are put in order.
  const auto kept = ranked.begin() + std::min<std::int64_t>(window, total);
  std::partial_sort(ranked.begin(), kept, ranked.end(), better);
  std::vector<std::int64_t> seqs;
  for (auto it = ranked.begin(); it != kept; ++it) seqs.push_back(it->seq);
  return seqs;
}

// The columns come as seq, rank, but the struct takes the rank first.
RankedSample read_ranked(const Query& r) { return {r.real(1), r.integer(0)}; }

std::vector<std::int64_t> ranked_text_matches(Database& db, const SampleFilter& filter,
                                              const CatalogueIndex* catalogue_index, std::int64_t window,
                                              std::int64_t& total) {
  // The index may be absent or may decline the filter by returning nullopt; either way the SQL
  // below answers instead.
  if (auto ranked = catalogue_index ? catalogue_index->rank(db, filter) : std::nullopt) {
    return best_text_matches(std::move(*ranked), window, total);
  }
  auto kept = kept_samples(db, filter);
  if (!kept) {
    // The filter needs columns of the sample's row, so this statement joins samples and checks
    // them for each text match.
    auto q = db.query(kRankedText[filter.include_unpublished ? 0 : 1]);
    bind_filter(q, filter);
    return best_text_matches(q.rows(read_ranked), window, total);
  }
  auto q = db.query(kRankedTextOnly);
  // The query text is present because match_samples comes here only with words. The statement
  // holds a bare pointer to `kept`, which must therefore outlive it; being declared first, it is
  // destroyed last.
  q.bind(":q", *fts_prefix_query(filter.words)).bind_pointer(":kept", &*kept, kKeptSamplesType);
  return best_text_matches(q.rows(read_ranked), window, total);
}

// Tags, with or without a key, intersected in memory: newest first.
std::vector<std::int64_t> newest_kept(const KeptSamples& kept, std::int64_t window, std::int64_t& total) {
  auto seqs = kept.all();
  // The total is taken before the list is cut to the window.
  total = static_cast<std::int64_t>(seqs.size());
  std::ranges::reverse(seqs);
  if (total > window) seqs.resize(static_cast<std::size_t>(window));
  return seqs;
}

// A listing without text, counted on the narrowest index its filter allows.
std::int64_t count_matches(Database& db, const SampleFilter& filter) {
  const int visible = filter.include_unpublished ? 0 : 1;
  // The order of the cases matters. The key, type and tempo statements are fixed to published
  // samples, so listings with unpublished ones, and those limited to a pack, are sent to kCount
  // first. The later column filters still apply: a key together with a type goes to kCountByKey,
  // whose SAMPLE_FILTER checks the type.
  const char* sql = !filter.tag_ids.empty()            ? kCountTagged[visible]
                    : !filters_columns(filter)         ? kCountAll[visible]
                    : !visible || filter.pack_id       ? kCount[visible]
                    : filter.key                       ? kCountByKey
                    : filter.sample_type               ? kCountByType
                    : filter.bpm_min || filter.bpm_max ? kCountByBpm
                                                       : kCount[visible];
  auto q = db.query(sql);
  // The kCountAll statements have no parameters to bind. Comparing pointers is enough, as sql was
  // copied from that same array.
  if (sql != kCountAll[visible]) bind_filter(q, filter);
  return q.step() ? q.integer(0) : 0;
}

}  // namespace

// Finds one page of matches, the first best_count of them, and the total, all from a single
// ordered list. Text results are ordered by rank, all others newest first.
SampleMatches match_samples(Database& db, const SampleFilter& filter, std::int64_t limit, std::int64_t offset,
                            std::int64_t best_count, const CatalogueIndex* catalogue_index) {
  const int visible = filter.include_unpublished ? 0 : 1;
  // The list must reach the end of the page and also cover the best ones: offset 40, limit 20 and
  // best_count 10 need 60 seqs, while offset 0 with best_count 100 needs 100.
  const std::int64_t window = std::max(offset + limit, best_count);
  SampleMatches matches;
  std::vector<std::int64_t> seqs;
  if (!filter.words.empty()) {
    seqs = ranked_text_matches(db, filter, catalogue_index, window, matches.total);
  } else if (catalogue_index && (filters_columns(filter) || !filter.tag_ids.empty())) {
    // Read in memory: SQL would read the row of every sample it counts.
    seqs = catalogue_index->newest(filter, window, matches.total);
  } else if (const auto kept = filter.tag_ids.empty() ? std::nullopt : kept_samples(db, filter)) {
    // Reached with tags and no text or catalogue index, when the other filters are absent or fit a
    // key range; else the SQL below runs.
    seqs = newest_kept(*kept, window, matches.total);
  } else {
    auto q = db.query(filter.tag_ids.empty() ? kNewest[visible] : kNewestTagged[visible]);
    bind_filter(q, filter);
    q.bind(":window", window);
    seqs = q.rows(first_integer);
    // A short result is its own count; a longer one is counted on an index.
    matches.total = static_cast<std::int64_t>(seqs.size());
    // A full window may have been cut off by LIMIT, so only then is a separate count needed. With
    // a window of 60, 37 rows mean a total of 37, but 60 rows could stand for any larger number.
    if (matches.total == window) matches.total = count_matches(db, filter);
  }
  const auto size = static_cast<std::int64_t>(seqs.size());
  matches.best.assign(seqs.begin(), seqs.begin() + std::min(best_count, size));
  // Clamped to what was found: 45 seqs with offset 40 and limit 20 give a page of 5. An offset
  // past the end leaves the page empty while the total stays correct.
  if (offset < size) matches.page.assign(seqs.begin() + offset, seqs.begin() + std::min(offset + limit, size));
  return matches;
}

// Gives 0 when the table holds no row.
std::int64_t catalogue_version(Database& db) {
  auto q = db.query(kCatalogueVersion);
  return q.step() ? q.integer(0) : 0;
}

// Returns rows in the order of seqs, which the IN query does not promise, by collecting them in a
// map first. Seqs that no longer exist are dropped, so the result can be shorter than the request.
std::vector<SampleRow> load_samples(Database& db, const std::vector<std::int64_t>& seqs,
                                    const std::optional<std::string>& user_id) {
  std::unordered_map<std::int64_t, SampleRow> found;
  {
    auto q = db.query(kBySeqs);
    q.bind(":seqs", json_int_array(seqs));
    while (q.step()) {
      auto row = read_sample(q);
      found.emplace(row.seq, std::move(row));
    }
  }
  std::vector<SampleRow> rows;
  rows.reserve(seqs.size());
  for (auto seq : seqs) {
    // The row is moved out of the map, so each seq may be asked for only once.
    if (auto it = found.find(seq); it != found.end()) rows.push_back(std::move(it->second));
  }
  // Runs only after rows is complete, because it keeps pointers to its elements.
  attach_tags_and_favorites(db, rows, user_id);
  return rows;
}

// Finds unpublished samples too, as kById does not look at publication; whoever shows the result
// has to decide on that.
std::optional<SampleRow> find_sample(Database& db, const std::string& id, const std::optional<std::string>& user_id) {
  std::vector<SampleRow> rows;
  {
    auto q = db.query(kById);
    q.bind(":id", id);
    if (!q.step()) return std::nullopt;
    rows.push_back(read_sample(q));
  }
  attach_tags_and_favorites(db, rows, user_id);
  return std::move(rows.front());
}

// Suggests tags that would narrow a result further. A tag carried by all matches is left out,
// since choosing it changes nothing: among 3 samples, a tag on 2 is offered and a tag on all 3 is
// not. The SQL counts distinct samples but is compared with seqs.size(), so seqs must not repeat.
std::vector<TagRow> suggest_tags(Database& db, const std::vector<std::int64_t>& seqs,
                                 const std::vector<std::int64_t>& exclude, std::int64_t limit) {
  auto q = db.query(kSuggest);
  q.bind(":seqs", json_int_array(seqs))
      .bind(":exclude", json_int_array(exclude))
      .bind(":matched", static_cast<std::int64_t>(seqs.size()))
      .bind(":limit", limit);
  return q.rows(read_tag);
}

std::vector<std::int64_t> similar_sample_seqs(Database& db, const SampleRow& sample, bool include_unpublished,
                                              std::int64_t limit) {
  auto q = db.query(kSimilar);
  q.bind(":seq", sample.seq)
      .bind(":key", sample.key)
      .bind(":bpm", sample.bpm)
      .bind(":sample_type", sample.sample_type)
      .bind(":all", include_unpublished ? 1 : 0)
      .bind(":limit", limit);
  return q.rows(first_integer);
}

// text_query is an FTS5 expression, such as fts_prefix_query builds, and not raw user text.
std::vector<TitleMatch> match_titles(Database& db, const std::string& text_query, std::int64_t limit) {
  auto q = db.query(kMatchTitles);
  q.bind(":q", text_query).bind(":limit", limit);
  return q.rows([](const Query& r) { return TitleMatch{r.text(0), r.text(1)}; });
}

// Pack and owner come from the parameters; those inside `sample` are ignored, as are its seq and
// tags, which the caller adds with add_sample_tag.
std::optional<std::int64_t> insert_sample(Database& db, const SampleRow& sample,
                                          const std::optional<std::int64_t>& pack_seq,
                                          const std::optional<std::string>& owner_id) {
  auto q = db.query(kInsert);
  q.bind(":id", sample.id)
      .bind(":title", sample.title)
      .bind(":description", sample.description)
      .bind(":sample_type", sample.sample_type)
      .bind(":bpm", sample.bpm)
      .bind(":key", sample.key)
      .bind(":duration_seconds", sample.duration_seconds)
      .bind_blob(":peaks", sample.peaks)
      .bind(":file_path", sample.file_path)
      .bind(":filename", sample.filename)
      .bind(":pack_seq", pack_seq)
      .bind(":owner_id", owner_id)
      .bind(":processing_status", sample.processing_status)
      .bind(":created_at", sample.created_at);
  if (!q.run()) return std::nullopt;
  // Must be read directly after the insert, before another one on this connection replaces it. The
  // rowid serves as the sample's seq.
  return db.last_insert_rowid();
}

std::expected<void, std::string> add_sample_tag(Database& db, std::int64_t sample_seq, std::int64_t tag_id) {
  auto q = db.query(kAddTag);
  q.bind(":sample_seq", sample_seq).bind(":tag_id", tag_id);
  return q.run();
}

std::vector<std::int64_t> owner_sample_seqs(Database& db, const std::string& owner_id,
                                            const std::optional<std::int64_t>& pack_seq, std::int64_t limit,
                                            std::int64_t offset) {
  auto q = db.query(kOwned);
  q.bind(":owner_id", owner_id).bind(":pack_seq", pack_seq).bind(":limit", limit).bind(":offset", offset);
  return q.rows(first_integer);
}

// Shares the OWNED condition with owner_sample_seqs, so the count always fits the pages listed
// there.
std::int64_t count_owner_samples(Database& db, const std::string& owner_id,
                                 const std::optional<std::int64_t>& pack_seq) {
  auto q = db.query(kCountOwned);
  q.bind(":owner_id", owner_id).bind(":pack_seq", pack_seq);
  return q.step() ? q.integer(0) : 0;
}

std::vector<std::int64_t> pack_sample_seqs(Database& db, std::int64_t pack_seq) {
  auto q = db.query(kPackSamples);
  q.bind(":pack_seq", pack_seq);
  return q.rows(first_integer);
}

// Takes each sample out of the pack it was in, as a sample has a single pack_seq. An empty list
// changes nothing.
std::expected<void, std::string> move_samples_to_pack(Database& db, const std::vector<std::int64_t>& sample_seqs,
                                                      std::int64_t pack_seq) {
  auto q = db.query(kMoveToPack);
  q.bind(":pack_seq", pack_seq).bind(":seqs", json_int_array(sample_seqs));
  return q.run();
}

// Tags the samples that are in the pack now; ones moved in later do not receive the tag.
std::expected<void, std::string> add_pack_tag(Database& db, std::int64_t pack_seq, std::int64_t tag_id) {
  auto q = db.query(kAddPackTag);
  q.bind(":pack_seq", pack_seq).bind(":tag_id", tag_id);
  return q.run();
}

// Also removes the tag from samples that were given it individually, since a tag row does not
// record where it came from.
std::expected<void, std::string> remove_pack_tag(Database& db, std::int64_t pack_seq, std::int64_t tag_id) {
  auto q = db.query(kRemovePackTag);
  q.bind(":pack_seq", pack_seq).bind(":tag_id", tag_id);
  return q.run();
}

// Splits at every ASCII byte that is neither letter nor digit and keeps the case: "lo-fi 808"
// gives lo, fi and 808.
std::vector<std::string> text_words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !is_word_byte(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && is_word_byte(static_cast<unsigned char>(text[i]))) ++i;
    // Empty when the text ends in separators, as after the last word of "kick!".
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Builds an expression that needs every word, each as a prefix: lo and fi become "lo"* "fi"*, and
// with the column title, title:"lo"* title:"fi"*. FTS5 reads the space between them as AND.
std::optional<std::string> fts_prefix_query(const std::vector<std::string>& words, const char* column) {
  if (words.empty()) return std::nullopt;
  std::string query;
  for (const auto& word : words) {
    if (!query.empty()) query += ' ';
    if (column) query += std::string(column) + ":";
    // The quotes keep words such as OR or NOT from being read as operators. A quote inside a word
    // would end the string early, so words should come from text_words, which never lets one
    // through.
    query += '"' + word + "\"*";
  }
  return query;
}

}  // namespace vantix::service::db
