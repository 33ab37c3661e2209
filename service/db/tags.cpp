/*
 * Reads and writes tags, their links to samples in sample_tags and the archive in deleted_tags.
 * Each function binds its arguments to a statement text from the list below, and the tag rows come
 * back through read_tag, so a SELECT of tags has to yield id, name and category first, in that
 * order. Deleting and restoring take several statements and run in a transaction: delete_tag files
 * the tag with its sample numbers as JSON, and restore_deleted_tags reads that JSON to link the
 * samples again.
 */
#include "service/db/tags.h"

#include <nlohmann/json.hpp>

#include "service/db/tag_order.h"

namespace vantix::service::db {
namespace {

// Shared by the list and the count so that both cover the same tags. A null text lets every tag
// through. instr takes the text literally, so % and _ are plain characters here, unlike in
// kPrefix.
#define NAME_CONTAINS "(:text IS NULL OR instr(lower(name), lower(:text)) > 0)"

constexpr char kList[] = "SELECT id, name, category FROM tags WHERE " NAME_CONTAINS
                         " ORDER BY " TAG_ORDER("") " LIMIT :limit OFFSET :offset";
constexpr char kCount[] = "SELECT count(*) FROM tags WHERE " NAME_CONTAINS;
// The ids arrive as one JSON array, so a single parameter carries a list of any length. Ids
// without a tag are left out, repeated ids give one row, and the order is that of TAG_ORDER, not
// of the list.
constexpr char kByIds[] =
    "SELECT id, name, category FROM tags WHERE id IN (SELECT value FROM json_each(:ids)) ORDER BY " TAG_ORDER("");
// Shorter names come first, so for the prefix "ca" the tag "cat" precedes "castle".
constexpr char kPrefix[] =
    "SELECT id, name, category FROM tags WHERE name LIKE :pattern ESCAPE '\\' ORDER BY length(name), name LIMIT :limit";
constexpr char kInsert[] = "INSERT INTO tags (name, category) VALUES (:name, :category)";
constexpr char kById[] = "SELECT id, name, category FROM tags WHERE id = :id";
constexpr char kByName[] = "SELECT id, name, category FROM tags WHERE name = :name";
constexpr char kUpdate[] = "UPDATE tags SET name = :name, category = :category WHERE id = :id";
// The aggregate yields one row even when no sample carries the tag, so an unused tag is kept too,
// with "[]" as its samples.
constexpr char kKeepDeleted[] =
    "INSERT OR REPLACE INTO deleted_tags (id, name, category, sample_seqs, deleted_at) "
    "SELECT :id, :name, :category, json_group_array(sample_seq), :deleted_at FROM sample_tags WHERE tag_id = :id";
// Links go first so that the search text of each sample is brought up to date by its trigger.
constexpr char kUnlink[] = "DELETE FROM sample_tags WHERE tag_id = :id";
constexpr char kDelete[] = "DELETE FROM tags WHERE id = :id";
constexpr char kDeleted[] = "SELECT id, name, category, sample_seqs FROM deleted_tags ORDER BY deleted_at, id";
constexpr char kInsertWithId[] = "INSERT INTO tags (id, name, category) VALUES (:id, :name, :category)";
// Selecting from samples drops the numbers of samples that are gone by now. OR IGNORE passes over
// links that exist already, as when a sample also carries the tag being joined.
constexpr char kRelink[] =
    "INSERT OR IGNORE INTO sample_tags (sample_seq, tag_id) SELECT s.seq, :tag_id FROM samples s "
    "WHERE s.seq IN (SELECT value FROM json_each(:seqs))";
constexpr char kForgetDeleted[] = "DELETE FROM deleted_tags WHERE id = :id";

// Escapes the wildcards of LIKE so that they match themselves: "a_b%" becomes "a\_b\%%", where
// only the last % is a wildcard. An empty prefix gives "%", which matches every name.
std::string like_prefix(const std::string& prefix) {
  std::string pattern;
  for (char c : prefix) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

}  // namespace

TagRow read_tag(const Query& q) { return {q.integer(0), q.text(1), q.text(2)}; }

std::vector<TagRow> list_tags(Database& db, const std::optional<std::string>& text, std::int64_t limit,
                              std::int64_t offset) {
  auto q = db.query(kList);
  q.bind(":text", text).bind(":limit", limit).bind(":offset", offset);
  return q.rows(read_tag);
}

std::int64_t count_tags(Database& db, const std::optional<std::string>& text) {
  auto q = db.query(kCount);
  q.bind(":text", text);
  return q.step() ? q.integer(0) : 0;
}

std::vector<TagRow> tags_by_ids(Database& db, const std::vector<std::int64_t>& ids) {
  auto q = db.query(kByIds);
  q.bind(":ids", json_int_array(ids));
  return q.rows(read_tag);
}

std::vector<TagRow> tags_with_prefix(Database& db, const std::string& prefix, std::int64_t limit) {
  auto q = db.query(kPrefix);
  q.bind(":pattern", like_prefix(prefix)).bind(":limit", limit);
  return q.rows(read_tag);
}

std::optional<std::int64_t> insert_tag(Database& db, const std::string& name, const std::string& category) {
  auto q = db.query(kInsert);
  q.bind(":name", name).bind(":category", category);
  // A failure of any kind becomes nullopt, without its error text. The new id must be read before
  // another insert on this connection replaces it.
  if (!q.run()) return std::nullopt;
  return db.last_insert_rowid();
}

std::optional<TagRow> find_tag(Database& db, std::int64_t id) {
  auto q = db.query(kById);
  q.bind(":id", id);
  if (!q.step()) return std::nullopt;
  return read_tag(q);
}

std::optional<TagRow> find_tag_by_name(Database& db, const std::string& name) {
  auto q = db.query(kByName);
  q.bind(":name", name);
  if (!q.step()) return std::nullopt;
  return read_tag(q);
}

std::expected<void, std::string> update_tag(Database& db, const TagRow& tag) {
  auto q = db.query(kUpdate);
  q.bind(":id", tag.id).bind(":name", tag.name).bind(":category", tag.category);
  return q.run();
}

std::expected<void, std::string> delete_tag(Database& db, const TagRow& tag, const std::string& deleted_at) {
  auto transaction = Transaction::begin(db);
  if (!transaction) return std::unexpected(transaction.error());
  // The order matters: the archive row is built from the links in sample_tags, which the second
  // statement deletes. An early return leaves before the commit.
  for (const char* sql : {kKeepDeleted, kUnlink, kDelete}) {
    auto q = db.query(sql);
    q.bind(":id", tag.id);
    // Compares addresses, not text, which works because the loop holds the arrays themselves. Only
    // the archive statement has these three parameters.
    if (sql == kKeepDeleted) q.bind(":name", tag.name).bind(":category", tag.category).bind(":deleted_at", deleted_at);
    if (auto ok = q.run(); !ok) return ok;
  }
  return transaction->commit();
}

std::expected<std::int64_t, std::string> restore_deleted_tags(Database& db) {
  struct Deleted {
    TagRow tag;
    std::string sample_seqs;
  };
  auto transaction = Transaction::begin(db);
  if (!transaction) return std::unexpected(transaction.error());
  // The archive is read in full before the loop, which deletes from the same table.
  auto deleted = db.query(kDeleted).rows([](const Query& q) { return Deleted{read_tag(q), q.text(3)}; });
  for (const auto& d : deleted) {
    std::int64_t tag_id = d.tag.id;
    // Say tag 7 "cat" was deleted. If a "cat" now exists as 12, the samples go to 12, whose
    // category stays. If 7 belongs to another name, "cat" gets a new id. Otherwise it returns as
    // 7. Tags restored earlier in the loop count as existing.
    if (const auto same_name = find_tag_by_name(db, d.tag.name)) {
      tag_id = same_name->id;
    } else if (find_tag(db, d.tag.id)) {
      const auto id = insert_tag(db, d.tag.name, d.tag.category);
      if (!id) return std::unexpected("Cannot restore tag " + d.tag.name);
      tag_id = *id;
    } else {
      auto q = db.query(kInsertWithId);
      q.bind(":id", d.tag.id).bind(":name", d.tag.name).bind(":category", d.tag.category);
      if (auto ok = q.run(); !ok) return std::unexpected(ok.error());
    }
    auto relink = db.query(kRelink);
    relink.bind(":tag_id", tag_id).bind(":seqs", d.sample_seqs);
    if (auto ok = relink.run(); !ok) return std::unexpected(ok.error());
    // The archive row is keyed by the old id, which may differ from tag_id.
    auto forget = db.query(kForgetDeleted);
    forget.bind(":id", d.tag.id);
    if (auto ok = forget.run(); !ok) return std::unexpected(ok.error());
  }
  if (auto ok = transaction->commit(); !ok) return std::unexpected(ok.error());
  return static_cast<std::int64_t>(deleted.size());
}

// An empty vector gives "[]", for which json_each yields no rows, so tags_by_ids then finds
// nothing.
std::string json_int_array(const std::vector<std::int64_t>& values) { return nlohmann::json(values).dump(); }

}  // namespace vantix::service::db
