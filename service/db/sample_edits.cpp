/*
 * Changes samples that already exist: an edit of their fields and tags, a deletion, and a change
 * of owner. The edit spans several statements and so runs in one transaction; the other two are
 * single statements.
 */
#include "service/db/sample_edits.h"

#include "service/db/samples.h"

namespace vantix::service::db {
namespace {
// Every listed column is overwritten, so a nullopt description, bpm or key erases the stored one.
constexpr char kUpdate[] =
    "UPDATE samples SET title = :title, description = :description, sample_type = :sample_type, bpm = :bpm, "
    "key = :key WHERE seq = :seq";
constexpr char kClearTags[] = "DELETE FROM sample_tags WHERE sample_seq = :seq";
constexpr char kDelete[] = "DELETE FROM samples WHERE seq = :seq";
constexpr char kSetOwner[] = "UPDATE samples SET owner_id = :owner_id WHERE seq = :seq";
}  // namespace

std::expected<void, std::string> edit_sample(Database& db, std::int64_t sample_seq, const SampleEdit& edit) {
  auto transaction = Transaction::begin(db);
  if (!transaction) return std::unexpected(transaction.error());
  auto update = db.query(kUpdate);
  update.bind(":seq", sample_seq)
      .bind(":title", edit.title)
      .bind(":description", edit.description)
      .bind(":sample_type", edit.sample_type)
      .bind(":bpm", edit.bpm)
      .bind(":key", edit.key);
  if (auto ok = update.run(); !ok) return ok;
  // A nullopt list leaves the tags alone, while an empty one removes them all. Clearing comes
  // first, since the new tags are added to whatever is there.
  if (edit.tag_ids) {
    auto clear = db.query(kClearTags);
    clear.bind(":seq", sample_seq);
    if (auto ok = clear.run(); !ok) return ok;
    for (const auto tag_id : *edit.tag_ids) {
      if (auto ok = add_sample_tag(db, sample_seq, tag_id); !ok) return ok;
    }
  }
  return transaction->commit();
}

std::expected<void, std::string> delete_sample(Database& db, std::int64_t sample_seq) {
  auto q = db.query(kDelete);
  q.bind(":seq", sample_seq);
  return q.run();
}

std::expected<void, std::string> set_sample_owner(Database& db, std::int64_t sample_seq, const std::string& owner_id) {
  auto q = db.query(kSetOwner);
  q.bind(":seq", sample_seq).bind(":owner_id", owner_id);
  return q.run();
}

}  // namespace vantix::service::db
