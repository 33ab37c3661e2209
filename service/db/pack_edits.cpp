/*
 * Deletes a pack or hands it to another owner. The change of owner touches two tables, so it runs
 * in a transaction, while the delete is a single statement.
 */
#include "service/db/pack_edits.h"

namespace vantix::service::db {
namespace {
constexpr char kDelete[] = "DELETE FROM packs WHERE seq = :seq";
constexpr char kSetPackOwner[] = "UPDATE packs SET owner_id = :owner_id WHERE seq = :seq";
constexpr char kSetSamplesOwner[] = "UPDATE samples SET owner_id = :owner_id WHERE pack_seq = :seq";
}  // namespace

std::expected<void, std::string> delete_pack(Database& db, std::int64_t pack_seq) {
  auto q = db.query(kDelete);
  q.bind(":seq", pack_seq);
  return q.run();
}

std::expected<void, std::string> set_pack_owner(Database& db, std::int64_t pack_seq, const std::string& owner_id) {
  auto transaction = Transaction::begin(db);
  if (!transaction) return std::unexpected(transaction.error());
  for (const char* sql : {kSetPackOwner, kSetSamplesOwner}) {
    auto q = db.query(sql);
    q.bind(":seq", pack_seq).bind(":owner_id", owner_id);
    // Returning without commit() lets the transaction's destructor roll back, so the pack never
    // changes owner without its samples.
    if (auto ok = q.run(); !ok) return ok;
  }
  return transaction->commit();
}

}  // namespace vantix::service::db
