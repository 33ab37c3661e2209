#include "service/db/packs.h"

namespace vantix::service::db {
namespace {

#define PACK_COLUMNS                                                                                          \
  "SELECT p.seq, p.id, p.title, p.description, p.cover_path, p.owner_id, u.username, p.moderation_status, "   \
  "p.created_at, p.telegram_channel, (SELECT count(*) FROM samples s WHERE s.pack_seq = p.seq) FROM packs p " \
  "LEFT JOIN users u ON u.id = p.owner_id "
#define PUBLISHED_MATCHING                                                                                \
  "WHERE p.moderation_status = 'approved' AND (:text IS NULL OR instr(lower(p.title), lower(:text)) > 0 " \
  "OR instr(lower(coalesce(p.description, '')), lower(:text)) > 0) "

constexpr char kList[] = PACK_COLUMNS PUBLISHED_MATCHING "ORDER BY p.seq DESC LIMIT :limit OFFSET :offset";
constexpr char kCount[] = "SELECT count(*) FROM packs p " PUBLISHED_MATCHING;
constexpr char kById[] = PACK_COLUMNS "WHERE p.id = :id";
constexpr char kInsert[] =
    "INSERT INTO packs (id, title, description, cover_path, owner_id, moderation_status, telegram_channel, "
    "created_at) VALUES (:id, :title, :description, :cover_path, :owner_id, :moderation_status, :telegram_channel, "
    ":created_at)";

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
                 .sample_count = q.integer(10)};
}

}  // namespace

std::vector<PackRow> list_published_packs(Database& db, const std::optional<std::string>& text, std::int64_t limit,
                                          std::int64_t offset) {
  auto q = db.query(kList);
  q.bind(":text", text).bind(":limit", limit).bind(":offset", offset);
  std::vector<PackRow> packs;
  while (q.step()) packs.push_back(read_pack(q));
  return packs;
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
      .bind(":telegram_channel", pack.telegram_channel)
      .bind(":created_at", pack.created_at);
  if (!q.run()) return std::nullopt;
  return db.last_insert_rowid();
}

}  // namespace vantix::service::db
