/*
 * Keeps the library's tracks in an SQLite file and answers searches over them. put, move and
 * remove change only the tracks table, and its triggers carry the text columns into the
 * tracks_text index that search queries. Two more tables hold a scan's progress and the folder
 * times it recorded. Track statements share kTrackColumns, bind_track and read_track, so the
 * column order must agree in all three. begin and commit let the caller group writes; outside them
 * each statement commits by itself.
 */
#include "library/library_index.h"

#include <cctype>

namespace vantix::library {
namespace {

// Runs at each open, so every CREATE has IF NOT EXISTS; changing a column list here does not alter
// a table that already exists. tracks_text keeps no copy of the text (content = 'tracks'), so the
// delete and update triggers must hand FTS5 the old values for it to take the right words out. The
// tokenizer drops accents, so "cafe" finds "Café". The CHECK limits scan_progress to a single row.
constexpr char kSchema[] = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS tracks (
  id INTEGER PRIMARY KEY,
  path TEXT NOT NULL UNIQUE,
  file_name TEXT NOT NULL,
  size INTEGER NOT NULL,
  mtime_ns INTEGER NOT NULL,
  inode INTEGER NOT NULL,
  title TEXT NOT NULL,
  pack TEXT NOT NULL,
  comment TEXT NOT NULL,
  sample_id TEXT NOT NULL,
  sample_url TEXT NOT NULL,
  bpm REAL,
  key TEXT NOT NULL,
  genre TEXT NOT NULL,
  duration REAL NOT NULL,
  format TEXT NOT NULL,
  peaks BLOB NOT NULL
);
CREATE INDEX IF NOT EXISTS tracks_bpm ON tracks (bpm);
CREATE INDEX IF NOT EXISTS tracks_order ON tracks (title COLLATE NOCASE, path);
CREATE VIRTUAL TABLE IF NOT EXISTS tracks_text USING fts5 (
  title, pack, genre, file_name, content = 'tracks', content_rowid = 'id',
  tokenize = 'unicode61 remove_diacritics 2'
);
CREATE TRIGGER IF NOT EXISTS tracks_text_insert AFTER INSERT ON tracks BEGIN
  INSERT INTO tracks_text (rowid, title, pack, genre, file_name)
  VALUES (new.id, new.title, new.pack, new.genre, new.file_name);
END;
CREATE TRIGGER IF NOT EXISTS tracks_text_delete AFTER DELETE ON tracks BEGIN
  INSERT INTO tracks_text (tracks_text, rowid, title, pack, genre, file_name)
  VALUES ('delete', old.id, old.title, old.pack, old.genre, old.file_name);
END;
CREATE TRIGGER IF NOT EXISTS tracks_text_update AFTER UPDATE ON tracks BEGIN
  INSERT INTO tracks_text (tracks_text, rowid, title, pack, genre, file_name)
  VALUES ('delete', old.id, old.title, old.pack, old.genre, old.file_name);
  INSERT INTO tracks_text (rowid, title, pack, genre, file_name)
  VALUES (new.id, new.title, new.pack, new.genre, new.file_name);
END;
CREATE TABLE IF NOT EXISTS scanned_folders (
  path TEXT PRIMARY KEY,
  mtime_ns INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS scan_progress (
  only INTEGER PRIMARY KEY CHECK (only = 1),
  done INTEGER NOT NULL,
  total INTEGER NOT NULL,
  running INTEGER NOT NULL
);
)sql";

// Positions count: bind_track numbers them from 1 and read_track from 0, so size is parameter 2
// and column 1. file_name is left out because it is derived from path.
constexpr char kTrackColumns[] =
    "path, size, mtime_ns, inode, title, pack, comment, sample_id, sample_url, bpm, key, genre, duration, format, "
    "peaks";

// The page's words as FTS5 prefix phrases: only letters and digits reach the
// query language, so no input can change what it means.
std::optional<std::string> match_expression(const std::string& text) {
  // For example, "Deep-house 124" becomes "Deep"* "house"* "124"*, and FTS5 requires all three.
  // Quoting also keeps words such as OR from acting as operators.
  std::string expression;
  std::string word;
  auto flush = [&] {
    if (word.empty()) return;
    if (!expression.empty()) expression += ' ';
    expression += '"' + word + "\"*";
    word.clear();
  };
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || std::isalnum(byte)) {
      word.push_back(c);
    } else {
      flush();
    }
  }
  flush();
  // Text without a word gives no expression, which search binds as NULL to mean no text filter.
  if (expression.empty()) return std::nullopt;
  return expression;
}

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// SQLite integers are signed 64-bit, so size and inode are cast here and cast back in read_track,
// which restores the same value.
void bind_track(Statement& statement, const LibraryTrack& track) {
  statement.bind(1, track.path)
      .bind(2, static_cast<std::int64_t>(track.size))
      .bind(3, track.mtime_ns)
      .bind(4, static_cast<std::int64_t>(track.inode))
      .bind(5, track.title)
      .bind(6, track.pack)
      .bind(7, track.comment)
      .bind(8, track.sample_id)
      .bind(9, track.sample_url)
      .bind(10, track.bpm)
      .bind(11, track.key)
      .bind(12, track.genre)
      .bind(13, track.duration_seconds)
      .bind(14, track.format)
      .bind_blob(15, track.peaks)
      .bind(16, file_name_of(track.path));
}

LibraryTrack read_track(const Statement& row) {
  return LibraryTrack{
      .path = row.text(0),
      .inode = static_cast<std::uint64_t>(row.integer(3)),
      .size = static_cast<std::uint64_t>(row.integer(1)),
      .mtime_ns = row.integer(2),
      .title = row.text(4),
      .pack = row.text(5),
      .comment = row.text(6),
      .sample_id = row.text(7),
      .sample_url = row.text(8),
      .bpm = row.optional_real(9),
      .key = row.text(10),
      .genre = row.text(11),
      .duration_seconds = row.optional_real(12).value_or(0),
      .format = row.text(13),
      .peaks = row.blob(14),
  };
}

std::unexpected<std::string> failed(const Statement& statement) { return std::unexpected(statement.error()); }

}  // namespace

std::expected<LibraryIndex, std::string> LibraryIndex::open(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  auto connection = Connection::open(file);
  if (!connection) return std::unexpected(connection.error());
  if (auto created = connection->execute(kSchema); !created) return std::unexpected(created.error());
  return LibraryIndex(std::move(*connection), file);
}

std::expected<std::unordered_map<std::string, FileStamp>, std::string> LibraryIndex::stamps() const {
  Statement rows(db_.handle(), "SELECT path, size, mtime_ns, inode FROM tracks");
  std::unordered_map<std::string, FileStamp> stamps;
  // step() answers false at the end and on failure alike, so the error text is checked after the
  // loop; the other readers do the same.
  while (rows.step()) {
    stamps.emplace(rows.text(0), FileStamp{.size = static_cast<std::uint64_t>(rows.integer(1)),
                                           .mtime_ns = rows.integer(2),
                                           .inode = static_cast<std::uint64_t>(rows.integer(3))});
  }
  if (!rows.error().empty()) return failed(rows);
  return stamps;
}

std::expected<void, std::string> LibraryIndex::put(const LibraryTrack& track) {
  // The upsert keeps an existing row's id and fires the update trigger, so the text index swaps
  // the old words for the new. A REPLACE would not fire the delete trigger by default.
  Statement upsert(db_.handle(), std::string("INSERT INTO tracks (") + kTrackColumns +
                                     ", file_name) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                                     "?14, ?15, ?16) ON CONFLICT (path) DO UPDATE SET size = ?2, mtime_ns = ?3, "
                                     "inode = ?4, title = ?5, pack = ?6, comment = ?7, sample_id = ?8, "
                                     "sample_url = ?9, bpm = ?10, key = ?11, genre = ?12, duration = ?13, "
                                     "format = ?14, peaks = ?15, file_name = ?16");
  bind_track(upsert, track);
  return upsert.run();
}

std::expected<void, std::string> LibraryIndex::move(const std::string& from, const LibraryTrack& renamed) {
  // path is unique, so a record already at the new path has to go first. from must therefore
  // differ from renamed.path, or this would delete the very row to be moved.
  if (auto removed = remove(renamed.path); !removed) return removed;
  // duration (?13) and peaks (?15) are bound but not set, so the row keeps its values for both.
  Statement update(db_.handle(),
                   "UPDATE tracks SET path = ?1, size = ?2, mtime_ns = ?3, inode = ?4, title = ?5, pack = ?6, "
                   "comment = ?7, sample_id = ?8, sample_url = ?9, bpm = ?10, key = ?11, genre = ?12, "
                   "format = ?14, file_name = ?16 WHERE path = ?17");
  bind_track(update, renamed);
  update.bind(17, from);
  return update.run();
}

std::expected<void, std::string> LibraryIndex::remove(const std::string& path) {
  Statement erase(db_.handle(), "DELETE FROM tracks WHERE path = ?1");
  erase.bind(1, path);
  return erase.run();
}

std::expected<std::optional<LibraryTrack>, std::string> LibraryIndex::find(const std::string& path) const {
  Statement row(db_.handle(), std::string("SELECT ") + kTrackColumns + " FROM tracks WHERE path = ?1");
  row.bind(1, path);
  if (row.step()) return read_track(row);
  if (!row.error().empty()) return failed(row);
  return std::nullopt;
}

std::expected<SearchPage, std::string> LibraryIndex::search(const SearchQuery& query) const {
  // An unset filter lets all rows pass: NULL for text and the tempo limits, '' for key, pack and
  // folder. Once a tempo limit is set, tracks without a bpm drop out, since a comparison with NULL
  // is not true. The folder test is a literal prefix: % and _ have no special meaning, and "/a/b"
  // also matches "/a/bc/x.wav".
  constexpr char kFilter[] =
      " FROM tracks WHERE (?1 IS NULL OR id IN (SELECT rowid FROM tracks_text WHERE tracks_text MATCH ?1))"
      " AND (?2 IS NULL OR bpm >= ?2) AND (?3 IS NULL OR bpm <= ?3)"
      " AND (?4 = '' OR key = ?4) AND (?5 = '' OR pack = ?5)"
      " AND (?8 = '' OR substr(path, 1, length(?8)) = ?8)";
  auto bind_filter = [&](Statement& statement) {
    auto match = match_expression(query.text);
    statement.bind(1, match)
        .bind(2, query.bpm_min)
        .bind(3, query.bpm_max)
        .bind(4, query.key)
        .bind(5, query.pack)
        .bind(8, query.folder);
  };

  Statement count(db_.handle(), std::string("SELECT count(*)") + kFilter);
  bind_filter(count);
  SearchPage page;
  // count(*) gives one row even when nothing matches, so no row means failure.
  if (!count.step()) return failed(count);
  page.total = count.integer(0);

  // path is unique and breaks ties between equal titles, so pages neither overlap nor skip while
  // the table stays unchanged. Limit 50 with offset 100 gives matches 101 to 150, while total
  // counts them all.
  Statement rows(db_.handle(), std::string("SELECT ") + kTrackColumns + kFilter +
                                   " ORDER BY title COLLATE NOCASE, path LIMIT ?6 OFFSET ?7");
  bind_filter(rows);
  rows.bind(6, query.limit).bind(7, query.offset);
  while (rows.step()) page.items.push_back(read_track(rows));
  if (!rows.error().empty()) return failed(rows);
  return page;
}

// IMMEDIATE takes the write lock now, so a competing writer shows up here and not at some write
// midway through.
std::expected<void, std::string> LibraryIndex::begin() { return db_.execute("BEGIN IMMEDIATE"); }

std::expected<void, std::string> LibraryIndex::commit() { return db_.execute("COMMIT"); }

std::expected<void, std::string> LibraryIndex::set_progress(const ScanProgress& progress) {
  Statement upsert(db_.handle(),
                   "INSERT INTO scan_progress (only, done, total, running) VALUES (1, ?1, ?2, ?3) "
                   "ON CONFLICT (only) DO UPDATE SET done = ?1, total = ?2, running = ?3");
  upsert.bind(1, progress.done).bind(2, progress.total).bind(3, std::int64_t{progress.running});
  return upsert.run();
}

std::expected<ScanProgress, std::string> LibraryIndex::progress() const {
  Statement row(db_.handle(), "SELECT done, total, running FROM scan_progress WHERE only = 1");
  if (row.step()) return ScanProgress{.done = row.integer(0), .total = row.integer(1), .running = row.integer(2) != 0};
  if (!row.error().empty()) return failed(row);
  return ScanProgress{};
}

std::expected<FolderStamps, std::string> LibraryIndex::scanned_folders() const {
  Statement rows(db_.handle(), "SELECT path, mtime_ns FROM scanned_folders");
  FolderStamps stamps;
  while (rows.step()) stamps.emplace(rows.text(0), rows.integer(1));
  if (!rows.error().empty()) return failed(rows);
  return stamps;
}

std::expected<void, std::string> LibraryIndex::set_scanned_folders(const FolderStamps& stamps) {
  // Clearing and inserting are separate statements, so a caller storing stamps needs a transaction
  // around them for readers to see either the old set or the new. With an empty map this only
  // clears.
  Statement clear(db_.handle(), "DELETE FROM scanned_folders");
  if (auto cleared = clear.run(); !cleared) return cleared;
  Statement insert(db_.handle(), "INSERT INTO scanned_folders (path, mtime_ns) VALUES (?1, ?2)");
  for (const auto& [path, mtime_ns] : stamps) {
    insert.bind(1, path).bind(2, mtime_ns);
    if (auto inserted = insert.run(); !inserted) return inserted;
  }
  return {};
}

}  // namespace vantix::library
