/*
 * Keeps users' favourites and download history and writes statistics events, through the
 * database's cached statements. The public functions mostly pick an SQL text and hand it to a
 * shared helper that adds a row, reads a page of sample numbers or counts, so favourites and
 * downloads differ only in their SQL. No transaction is opened here, so a caller that wants a
 * download and its event stored together has to hold one.
 */
#include "service/db/favorites.h"

namespace vantix::service::db {
namespace {

// A row that clashes with a unique key of the table is skipped without an error, so the stored one
// keeps its date.
constexpr char kAdd[] =
    "INSERT OR IGNORE INTO favorites (user_id, sample_seq, created_at) VALUES (:user_id, :sample_seq, :created_at)";
constexpr char kRemove[] = "DELETE FROM favorites WHERE user_id = :user_id AND sample_seq = :sample_seq";
// sample_seq settles the order of favourites with equal dates, so pages neither repeat nor miss
// one while the table stays unchanged.
constexpr char kList[] =
    "SELECT sample_seq FROM favorites WHERE user_id = :user_id ORDER BY created_at DESC, sample_seq DESC "
    "LIMIT :limit OFFSET :offset";
constexpr char kCount[] = "SELECT count(*) FROM favorites WHERE user_id = :user_id";
constexpr char kRecordDownload[] =
    "INSERT INTO download_history (user_id, sample_seq, created_at) VALUES (:user_id, :sample_seq, :created_at)";
// The history takes a row per download, so grouping brings each sample back to one line. Rows (id
// 1, sample 5), (id 2, sample 7), (id 3, sample 5) give latest ids 3 and 2, and the list 5, 7.
constexpr char kDownloaded[] =
    "SELECT sample_seq, max(id) AS latest FROM download_history WHERE user_id = :user_id GROUP BY sample_seq "
    "ORDER BY latest DESC LIMIT :limit OFFSET :offset";
// DISTINCT keeps this in step with the groups of kDownloaded: 2 for the three rows above, not 3.
constexpr char kCountDownloaded[] = "SELECT count(DISTINCT sample_seq) FROM download_history WHERE user_id = :user_id";
constexpr char kEvent[] =
    "INSERT INTO events (kind, user_id, sample_seq, query, created_at) "
    "VALUES (:kind, :user_id, :sample_seq, :query, :created_at)";

// The favourites and the download history are both a user's dated list of samples.
std::expected<void, std::string> add_user_sample(Database& db, const char* sql, const std::string& user_id,
                                                 std::int64_t sample_seq, const std::string& created_at) {
  auto q = db.query(sql);
  q.bind(":user_id", user_id).bind(":sample_seq", sample_seq).bind(":created_at", created_at);
  return q.run();
}

std::vector<std::int64_t> user_sample_seqs(Database& db, const char* sql, const std::string& user_id,
                                           std::int64_t limit, std::int64_t offset) {
  auto q = db.query(sql);
  q.bind(":user_id", user_id).bind(":limit", limit).bind(":offset", offset);
  // Only column 0 is read; the `latest` column of kDownloaded serves the sorting alone. An error
  // ends the list early, just as the last row does.
  return q.rows(first_integer);
}

std::int64_t count_user_samples(Database& db, const char* sql, const std::string& user_id) {
  auto q = db.query(sql);
  q.bind(":user_id", user_id);
  // An aggregate without GROUP BY gives one row even when nothing matches, so the 0 here covers a
  // failed step.
  return q.step() ? q.integer(0) : 0;
}

}  // namespace

std::expected<void, std::string> add_favorite(Database& db, const std::string& user_id, std::int64_t sample_seq,
                                              const std::string& created_at) {
  return add_user_sample(db, kAdd, user_id, sample_seq, created_at);
}

std::expected<void, std::string> remove_favorite(Database& db, const std::string& user_id, std::int64_t sample_seq) {
  auto q = db.query(kRemove);
  q.bind(":user_id", user_id).bind(":sample_seq", sample_seq);
  return q.run();
}

std::vector<std::int64_t> favorite_seqs(Database& db, const std::string& user_id, std::int64_t limit,
                                        std::int64_t offset) {
  return user_sample_seqs(db, kList, user_id, limit, offset);
}

std::int64_t count_favorites(Database& db, const std::string& user_id) {
  return count_user_samples(db, kCount, user_id);
}

std::expected<void, std::string> record_download(Database& db, const std::string& user_id, std::int64_t sample_seq,
                                                 const std::string& created_at) {
  return add_user_sample(db, kRecordDownload, user_id, sample_seq, created_at);
}

std::vector<std::int64_t> downloaded_seqs(Database& db, const std::string& user_id, std::int64_t limit,
                                          std::int64_t offset) {
  return user_sample_seqs(db, kDownloaded, user_id, limit, offset);
}

std::int64_t count_downloaded(Database& db, const std::string& user_id) {
  return count_user_samples(db, kCountDownloaded, user_id);
}

std::expected<void, std::string> record_event(Database& db, const char* kind, const std::optional<std::string>& user_id,
                                              const std::optional<std::int64_t>& sample_seq,
                                              const std::optional<std::string>& query, std::int64_t at) {
  auto q = db.query(kEvent);
  // Unset optionals are bound as NULL. The time is an integer here, while favorites and
  // download_history are given text.
  q.bind(":kind", kind)
      .bind(":user_id", user_id)
      .bind(":sample_seq", sample_seq)
      .bind(":query", query)
      .bind(":created_at", at);
  return q.run();
}

}  // namespace vantix::service::db
