/*
 * Reads and writes one partnership row per user. save_partnership is an upsert keyed by user_id,
 * so the first save and every later one go through the same statement, and find_partnership reads
 * back the two optional fields it wrote.
 */
#include "service/db/partnerships.h"

namespace vantix::service::db {
namespace {

constexpr char kFind[] = "SELECT telegram_channel_url, logo_path FROM partnerships WHERE user_id = :user_id";
// The conflict branch overwrites both fields, so a nullopt in the row clears what was stored
// instead of keeping it.
constexpr char kSave[] =
    "INSERT INTO partnerships (user_id, telegram_channel_url, logo_path, updated_at) "
    "VALUES (:user_id, :telegram_channel_url, :logo_path, :updated_at) ON CONFLICT (user_id) DO UPDATE SET "
    "telegram_channel_url = excluded.telegram_channel_url, logo_path = excluded.logo_path, "
    "updated_at = excluded.updated_at";

}  // namespace

PartnershipRow find_partnership(Database& db, const std::string& user_id) {
  auto q = db.query(kFind);
  q.bind(":user_id", user_id);
  if (!q.step()) return {};
  return {q.optional_text(0), q.optional_text(1)};
}

std::expected<void, std::string> save_partnership(Database& db, const std::string& user_id, const PartnershipRow& row,
                                                  const std::string& updated_at) {
  auto q = db.query(kSave);
  q.bind(":user_id", user_id)
      .bind(":telegram_channel_url", row.telegram_channel_url)
      .bind(":logo_path", row.logo_path)
      .bind(":updated_at", updated_at);
  return q.run();
}

}  // namespace vantix::service::db
