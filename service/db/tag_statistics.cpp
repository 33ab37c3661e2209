/*
 * Lists tags with two usage counts, of samples in approved packs and of all samples, and counts
 * the tags a filter lets through. The page and the total are built from the same SQL pieces and
 * bound by the same helper, so they agree on which tags match.
 */
#include "service/db/tag_statistics.h"

namespace vantix::service::db {
namespace {

// The counts are subqueries, so a tag without samples stays, with zeros.
#define COUNTED_TAGS                                                                                                 \
  "WITH counted AS (SELECT t.id, t.name, t.category, "                                                               \
  "(SELECT count(*) FROM sample_tags st JOIN samples s ON s.seq = st.sample_seq JOIN packs p ON p.seq = s.pack_seq " \
  "WHERE st.tag_id = t.id AND p.moderation_status = 'approved') AS approved, "                                       \
  "(SELECT count(*) FROM sample_tags st WHERE st.tag_id = t.id) AS total FROM tags t "                               \
  "WHERE (:text IS NULL OR instr(lower(t.name), lower(:text)) > 0) AND (:category IS NULL OR t.category = "          \
  ":category)) "
// Applied outside `counted`, where `approved` exists as a column; a limit of 0 keeps tags with no
// approved sample.
#define KEPT "WHERE (:max_approved IS NULL OR approved <= :max_approved) "

// A CASE whose sort was not chosen is null for all rows and orders nothing, so an unknown sort
// falls back to the name.
constexpr char kList[] = COUNTED_TAGS
    "SELECT id, name, category, approved, total FROM counted " KEPT
    "ORDER BY CASE WHEN :sort = 'approved_desc' THEN approved END DESC, "
    "CASE WHEN :sort = 'approved_asc' THEN approved END ASC, CASE WHEN :sort = 'total_desc' THEN total END DESC, "
    "name COLLATE NOCASE, id LIMIT :limit OFFSET :offset";
constexpr char kCount[] = COUNTED_TAGS "SELECT count(*) FROM counted " KEPT;

void bind_filter(Query& q, const TagStatisticsFilter& filter) {
  q.bind(":text", filter.text).bind(":category", filter.category).bind(":max_approved", filter.max_approved);
}

}  // namespace

std::vector<TagStatisticsRow> tag_statistics(Database& db, const TagStatisticsFilter& filter, std::int64_t limit,
                                             std::int64_t offset) {
  auto q = db.query(kList);
  bind_filter(q, filter);
  q.bind(":sort", filter.sort).bind(":limit", limit).bind(":offset", offset);
  return q.rows([](const Query& r) { return TagStatisticsRow{read_tag(r), r.integer(3), r.integer(4)}; });
}

std::int64_t count_tag_statistics(Database& db, const TagStatisticsFilter& filter) {
  auto q = db.query(kCount);
  bind_filter(q, filter);
  return q.step() ? q.integer(0) : 0;
}

}  // namespace vantix::service::db
