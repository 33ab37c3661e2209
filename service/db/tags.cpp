#include "service/db/tags.h"

#include <nlohmann/json.hpp>

namespace vantix::service::db {
namespace {

#define CATEGORY_ORDER \
  "CASE category WHEN 'genre' THEN 0 WHEN 'instrument' THEN 1 WHEN 'mood' THEN 2 WHEN 'character' THEN 3 ELSE 4 END"
#define NAME_CONTAINS "(:text IS NULL OR instr(lower(name), lower(:text)) > 0)"

constexpr char kList[] = "SELECT id, name, category FROM tags WHERE " NAME_CONTAINS " ORDER BY " CATEGORY_ORDER
                         ", name LIMIT :limit OFFSET :offset";
constexpr char kCount[] = "SELECT count(*) FROM tags WHERE " NAME_CONTAINS;
constexpr char kByIds[] =
    "SELECT id, name, category FROM tags WHERE id IN (SELECT value FROM json_each(:ids)) ORDER BY " CATEGORY_ORDER
    ", name";
constexpr char kPrefix[] =
    "SELECT id, name, category FROM tags WHERE name LIKE :pattern ESCAPE '\\' ORDER BY length(name), name LIMIT :limit";
constexpr char kInsert[] = "INSERT INTO tags (name, category) VALUES (:name, :category)";

std::vector<TagRow> read_tags(Query& q) {
  std::vector<TagRow> tags;
  while (q.step()) tags.push_back({q.integer(0), q.text(1), q.text(2)});
  return tags;
}

std::string like_prefix(const std::string& prefix) {
  std::string pattern;
  for (char c : prefix) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

}  // namespace

std::vector<TagRow> list_tags(Database& db, const std::optional<std::string>& text, std::int64_t limit,
                              std::int64_t offset) {
  auto q = db.query(kList);
  q.bind(":text", text).bind(":limit", limit).bind(":offset", offset);
  return read_tags(q);
}

std::int64_t count_tags(Database& db, const std::optional<std::string>& text) {
  auto q = db.query(kCount);
  q.bind(":text", text);
  return q.step() ? q.integer(0) : 0;
}

std::vector<TagRow> tags_by_ids(Database& db, const std::vector<std::int64_t>& ids) {
  auto q = db.query(kByIds);
  q.bind(":ids", json_int_array(ids));
  return read_tags(q);
}

std::vector<TagRow> tags_with_prefix(Database& db, const std::string& prefix, std::int64_t limit) {
  auto q = db.query(kPrefix);
  q.bind(":pattern", like_prefix(prefix)).bind(":limit", limit);
  return read_tags(q);
}

std::optional<std::int64_t> insert_tag(Database& db, const std::string& name, const std::string& category) {
  auto q = db.query(kInsert);
  q.bind(":name", name).bind(":category", category);
  if (!q.run()) return std::nullopt;
  return db.last_insert_rowid();
}

std::string json_int_array(const std::vector<std::int64_t>& values) { return nlohmann::json(values).dump(); }

}  // namespace vantix::service::db
