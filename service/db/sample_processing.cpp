/*
 * Gives sample processing its database access: look a sample up by id, set its status, store what
 * was measured, and resolve a tag name to its id. find_sample_source also returns the seq that
 * store_measurements needs to address the row.
 */
#include "service/db/sample_processing.h"

namespace vantix::service::db {
namespace {

constexpr char kFindSource[] = "SELECT seq, file_path, sample_type FROM samples WHERE id = :id";
constexpr char kSetStatus[] = "UPDATE samples SET processing_status = :status WHERE id = :id";
// Measurements and status change in one statement, so a reader never sees the new status with the
// old peaks. coalesce keeps a stored value when nothing was measured: a bpm of 120 stays 120 for
// nullopt and becomes 90 for a measured 90.
constexpr char kStore[] =
    "UPDATE samples SET duration_seconds = :duration, peaks = :peaks, bpm = coalesce(:bpm, bpm), key = coalesce(:key, "
    "key), "
    "processing_status = :status WHERE seq = :seq";
constexpr char kFindTag[] = "SELECT id FROM tags WHERE name = :name";

}  // namespace

std::optional<SampleSource> find_sample_source(Database& db, const std::string& sample_id) {
  auto q = db.query(kFindSource);
  q.bind(":id", sample_id);
  if (!q.step()) return std::nullopt;
  return SampleSource{q.integer(0), q.text(1), q.text(2)};
}

std::expected<void, std::string> set_processing_status(Database& db, const std::string& sample_id, const char* status) {
  return db.query(kSetStatus).bind(":id", sample_id).bind(":status", status).run();
}

std::expected<void, std::string> store_measurements(Database& db, std::int64_t sample_seq,
                                                    const SampleMeasurements& measured, const char* status) {
  return db.query(kStore)
      .bind(":seq", sample_seq)
      .bind(":duration", measured.duration_seconds)
      .bind_blob(":peaks", measured.peaks)
      .bind(":bpm", measured.bpm)
      .bind(":key", measured.key)
      .bind(":status", status)
      .run();
}

std::optional<std::int64_t> find_tag_id(Database& db, const std::string& name) {
  auto q = db.query(kFindTag);
  q.bind(":name", name);
  if (!q.step()) return std::nullopt;
  return q.integer(0);
}

}  // namespace vantix::service::db
