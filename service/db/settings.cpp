/*
 * Reads and writes named text values, one row per name.
 */
#include "service/db/settings.h"

namespace vantix::service::db {
namespace {
constexpr char kFind[] = "SELECT value FROM settings WHERE name = :name";
constexpr char kStore[] =
    "INSERT INTO settings (name, value) VALUES (:name, :value) ON CONFLICT (name) DO UPDATE SET value = :value";
}  // namespace

std::optional<std::string> find_setting(Database& db, const std::string& name) {
  auto q = db.query(kFind);
  q.bind(":name", name);
  if (!q.step()) return std::nullopt;
  return q.text(0);
}

// The name is the table's primary key, so storing it again replaces the old value instead of
// adding a row. An empty result from find_setting() means no row was read.
std::expected<void, std::string> store_setting(Database& db, const std::string& name, const std::string& value) {
  auto q = db.query(kStore);
  q.bind(":name", name).bind(":value", value);
  return q.run();
}

}  // namespace vantix::service::db
