/*
 * Reads and writes packs: public and filtered lists with their counts, single lookups, edits and
 * moderation moves. The SQL is pieced together from macros, so a list and its count share one
 * WHERE text and every full read shares one column list, which read_pack takes apart by position.
 * Editing fields and changing the moderation status are separate statements, and the latter takes
 * effect only from a state the caller names.
 */
#include "service/db/packs.h"

#include <nlohmann/json.hpp>

namespace vantix::service::db {
namespace {

// The order of these columns is the order of indexes in read_pack; change both together. LEFT JOIN
// keeps packs whose owner is unset or has no user row, with a NULL username.
#define PACK_COLUMNS                                                                                        \
  "SELECT p.seq, p.id, p.title, p.description, p.cover_path, p.owner_id, u.username, p.moderation_status, " \
  "p.created_at, p.telegram_channel, (SELECT count(*) FROM samples s WHERE s.pack_seq = p.seq), "           \
  "p.rejection_reason FROM packs p LEFT JOIN users u ON u.id = p.owner_id "
// A NULL :text switches the search off. instr finds plain text, so % and _ in a search have no
// special meaning, as they would with LIKE.
#define PUBLISHED_MATCHING                                                                                \
  "WHERE p.moderation_status = 'approved' AND (:text IS NULL OR instr(lower(p.title), lower(:text)) > 0 " \
  "OR instr(lower(coalesce(p.description, '')), lower(:text)) > 0) "

constexpr char kList[] = PACK_COLUMNS PUBLISHED_MATCHING "ORDER BY p.seq DESC LIMIT :limit OFFSET :offset";
// The alias p is needed because the shared WHERE text names its columns through it.
constexpr char kCount[] = "SELECT count(*) FROM packs p " PUBLISHED_MATCHING;
constexpr char kById[] = PACK_COLUMNS "WHERE p.id = :id";
constexpr char kInsert[] =
    "INSERT INTO packs (id, title, description, cover_path, owner_id, moderation_status, rejection_reason, "
    "telegram_channel, created_at) VALUES (:id, :title, :description, :cover_path, :owner_id, :moderation_status, "
    ":rejection_reason, :telegram_channel, :created_at)";
// Each NULL parameter makes its own condition true, so one prepared statement serves every mix of
// filters.
#define FILTERED                                                                                                \
  "WHERE (:owner_id IS NULL OR p.owner_id = :owner_id) AND (:status IS NULL OR p.moderation_status = :status) " \
  "AND (:text IS NULL OR instr(lower(p.title), lower(:text)) > 0 "                                              \
  "OR instr(lower(coalesce(p.description, '')), lower(:text)) > 0) "
// Negating seq turns the ascending sort round: for packs 3, 7 and 12 the keys -3, -7 and -12 give
// 12, 7, 3, while :oldest = 1 gives 3, 7, 12.
constexpr char kFiltered[] =
    PACK_COLUMNS FILTERED "ORDER BY CASE WHEN :oldest = 1 THEN p.seq ELSE -p.seq END LIMIT :limit OFFSET :offset";
constexpr char kCountFiltered[] = "SELECT count(*) FROM packs p " FILTERED;
// Owner and moderation status are left out, so an edit cannot change them even if the given row
// holds other values.
constexpr char kUpdateFields[] =
    "UPDATE packs SET title = :title, description = :description, cover_path = :cover_path, "
    "telegram_channel = :telegram_channel WHERE id = :id";
// RETURNING tells a pack that changed from one already in another state.
constexpr char kChangeStatus[] =
    "UPDATE packs SET moderation_status = :to, rejection_reason = :reason, "
    "submitted_at = CASE WHEN :to = 'pending' THEN :at ELSE submitted_at END, "
    "reviewed_by = CASE WHEN :reviewer IS NULL THEN reviewed_by ELSE :reviewer END, "
    "reviewed_at = CASE WHEN :reviewer IS NULL THEN reviewed_at ELSE :at END "
    "WHERE seq = :seq AND moderation_status IN (SELECT value FROM json_each(:from)) RETURNING seq";
// Goes by the pack each sample is in now, so a sample moved to another pack takes its past
// downloads along.
constexpr char kPackDownloads[] =
    "SELECT count(*) FROM events e JOIN samples s ON s.seq = e.sample_seq "
    "WHERE e.kind = 'download' AND s.pack_seq = :seq";

PackRow read_pack(const Query& q) {
  return PackRow{.seq = q.integer(0),
                 .id = q.text(1),
                 .title = q.text(2),
                 .description = q.optional_text(3),
                 .cover_path = q.optional_text(4),
                 .owner_id = q.optional_text(5),
                 .owner_username = q.optional_text(6),
                 .moderation_status = q.text(7),
                 .created_at = q.text(8),
                 .telegram_channel = q.optional_text(9),
                 .sample_count = q.integer(10),
                 .rejection_reason = q.optional_text(11)};
}

// Binds just the parameters in FILTERED, for list and count alike; :oldest, :limit and :offset
// belong to the list alone.
void bind_filter(Query& q, const PackFilter& filter) {
  q.bind(":owner_id", filter.owner_id).bind(":status", filter.moderation_status).bind(":text", filter.text);
}

}  // namespace

std::vector<PackRow> list_published_packs(Database& db, const std::optional<std::string>& text, std::int64_t limit,
                                          std::int64_t offset) {
  auto q = db.query(kList);
  q.bind(":text", text).bind(":limit", limit).bind(":offset", offset);
  return q.rows(read_pack);
}

std::int64_t count_published_packs(Database& db, const std::optional<std::string>& text) {
  auto q = db.query(kCount);
  q.bind(":text", text);
  return q.step() ? q.integer(0) : 0;
}

std::optional<PackRow> find_pack(Database& db, const std::string& id) {
  auto q = db.query(kById);
  q.bind(":id", id);
  if (!q.step()) return std::nullopt;
  return read_pack(q);
}

std::optional<std::int64_t> insert_pack(Database& db, const PackRow& pack) {
  auto q = db.query(kInsert);
  q.bind(":id", pack.id)
      .bind(":title", pack.title)
      .bind(":description", pack.description)
      .bind(":cover_path", pack.cover_path)
      .bind(":owner_id", pack.owner_id)
      .bind(":moderation_status", pack.moderation_status)
      .bind(":rejection_reason", pack.rejection_reason)
      .bind(":telegram_channel", pack.telegram_channel)
      .bind(":created_at", pack.created_at);
  if (!q.run()) return std::nullopt;
  // The rowid is that of this thread's connection, so an insert by another thread cannot slip in
  // between. It must be read before this thread inserts anything else.
  return db.last_insert_rowid();
}

std::vector<PackRow> list_packs(Database& db, const PackFilter& filter, std::int64_t limit, std::int64_t offset) {
  auto q = db.query(kFiltered);
  bind_filter(q, filter);
  q.bind(":oldest", filter.oldest_first ? 1 : 0).bind(":limit", limit).bind(":offset", offset);
  return q.rows(read_pack);
}

std::int64_t count_packs(Database& db, const PackFilter& filter) {
  auto q = db.query(kCountFiltered);
  bind_filter(q, filter);
  return q.step() ? q.integer(0) : 0;
}

std::expected<void, std::string> update_pack_fields(Database& db, const PackRow& pack) {
  auto q = db.query(kUpdateFields);
  q.bind(":id", pack.id)
      .bind(":title", pack.title)
      .bind(":description", pack.description)
      .bind(":cover_path", pack.cover_path)
      .bind(":telegram_channel", pack.telegram_channel);
  return q.run();
}

std::expected<bool, std::string> change_moderation_status(Database& db, std::int64_t pack_seq,
                                                          const ModerationChange& change) {
  // The states travel as one JSON array, which json_each turns into rows: draft and rejected
  // become ["draft","rejected"]. An empty list matches no pack, so nothing changes.
  auto from = nlohmann::json::array();
  for (const auto& state : change.from) from.push_back(state);
  auto q = db.query(kChangeStatus);
  // An unset reason is bound as NULL and clears the stored one. An unset reviewer instead keeps
  // the stored reviewer and review time, through the CASE expressions.
  q.bind(":seq", pack_seq)
      .bind(":to", change.to)
      .bind(":from", from.dump())
      .bind(":reason", change.rejection_reason)
      .bind(":reviewer", change.reviewer_id)
      .bind(":at", change.at);
  // The state is checked and changed in one statement, so of two moderators moving a pack from
  // pending to different states, only the first gets a row back and true.
  const bool changed = q.step();
  // step() is false both for no row and for a failure; the error text tells them apart.
  if (!q.error().empty()) return std::unexpected(q.error());
  return changed;
}

std::int64_t count_pack_downloads(Database& db, std::int64_t pack_seq) {
  auto q = db.query(kPackDownloads);
  q.bind(":seq", pack_seq);
  return q.step() ? q.integer(0) : 0;
}

}  // namespace vantix::service::db
