/*
 * Builds and upgrades the service's SQLite database, and offers a quicker way to fill its
 * catalogue. One repeatable script holds the tables, indexes and triggers; small probe statements
 * run before it find databases laid out in an older way, which are altered first so that the
 * script can work on them. Much of the logic lives in the triggers: they keep each sample's
 * published flag, its full-text row and the catalogue's version in step with ordinary writes. The
 * bulk load takes two of those triggers away, writes the full-text rows itself and runs the same
 * script again to put them back, all inside one transaction.
 */
#include "service/db/schema.h"

namespace vantix::service::db {
namespace {

// A trigger for each kind of write to each table a catalogue listing is made of.
#define COUNTED_WRITE(table, write, WRITE)                                                           \
  "CREATE TRIGGER IF NOT EXISTS catalogue_version_" #table "_" #write " AFTER " #WRITE " ON " #table \
  " BEGIN\n  UPDATE catalogue_version SET n = n + 1;\nEND;\n"
// The lower-case word goes into the trigger's name and the upper-case one into its SQL: for `tags`
// this gives catalogue_version_tags_insert, catalogue_version_tags_update and
// catalogue_version_tags_delete. SQLite runs a trigger once per row, so one UPDATE of 500 rows
// adds 500 to the version.
#define COUNTED_WRITES(table) \
  COUNTED_WRITE(table, insert, INSERT) COUNTED_WRITE(table, update, UPDATE) COUNTED_WRITE(table, delete, DELETE)
// Twelve triggers, three for each of four tables, as one string literal that the compiler joins
// into the middle of kSchema. A new table that listings depend on has to be added here, or a kept
// listing would not be seen as stale after a write to it. Writes made by other triggers count too:
// inserting one sample adds 2, once for the insert and once for the update that sets its published
// flag. The version is therefore good for comparing, not for counting changes.
#define CATALOGUE_VERSION_TRIGGERS \
  COUNTED_WRITES(samples) COUNTED_WRITES(sample_tags) COUNTED_WRITES(tags) COUNTED_WRITES(packs)

// This runs on databases that already hold data, and again at the end of each bulk load, so every
// statement must be harmless when repeated. IF NOT EXISTS looks only at the name: editing a table,
// index or trigger here changes nothing where one of that name exists, and such a change needs its
// own step in create_schema(). Writers need not set `published`, since triggers work it out after
// an insert, a change of pack or a change of the pack's status. A row of sample_search belongs to
// the sample whose seq is its rowid.
constexpr char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  username TEXT NOT NULL,
  password_hash TEXT,
  role TEXT NOT NULL DEFAULT 'user' CHECK (role IN ('user', 'artist', 'moderator', 'partner', 'admin')),
  is_active INTEGER NOT NULL DEFAULT 1,
  avatar_path TEXT,
  created_at TEXT NOT NULL
);

-- Each sign-in starts a family; a refresh spends its token and adds the next
-- one. Spent tokens stay until they expire, so that a reuse (a stolen token
-- played back) is seen and ends the whole family.
CREATE TABLE IF NOT EXISTS refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  family TEXT NOT NULL,
  spent INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS refresh_tokens_user ON refresh_tokens(user_id, expires_at);
CREATE INDEX IF NOT EXISTS refresh_tokens_family ON refresh_tokens(family);

CREATE TABLE IF NOT EXISTS telegram_accounts (
  id TEXT PRIMARY KEY,
  username TEXT,
  user_id TEXT UNIQUE REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS telegram_channels (
  handle TEXT PRIMARY KEY,
  bot_is_admin INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS telegram_subscriptions (
  channel TEXT NOT NULL REFERENCES telegram_channels(handle) ON DELETE CASCADE,
  account_id TEXT NOT NULL REFERENCES telegram_accounts(id) ON DELETE CASCADE,
  PRIMARY KEY (channel, account_id)
) WITHOUT ROWID;

-- One-time proof, handed out by a finished attempt, that its person chose this
-- unlinked Telegram account; sign-up takes it instead of a bare account id.
CREATE TABLE IF NOT EXISTS telegram_signup_tickets (
  ticket_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES telegram_accounts(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);

-- A sign-in or link attempt; user_id is set when a signed-in user links.
CREATE TABLE IF NOT EXISTS telegram_auth_attempts (
  session_token TEXT PRIMARY KEY,
  user_id TEXT REFERENCES users(id) ON DELETE CASCADE,
  status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'authorized', 'linked', 'failed')),
  account_id TEXT REFERENCES telegram_accounts(id) ON DELETE SET NULL,
  expires_at INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS partnerships (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  telegram_channel_url TEXT,
  logo_path TEXT,
  updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS packs (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL,
  description TEXT,
  cover_path TEXT,
  owner_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  moderation_status TEXT NOT NULL DEFAULT 'draft'
    CHECK (moderation_status IN ('draft', 'pending', 'approved', 'rejected')),
  rejection_reason TEXT,
  telegram_channel TEXT,
  submitted_at TEXT,
  reviewed_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  reviewed_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS packs_status ON packs(moderation_status, seq);
CREATE INDEX IF NOT EXISTS packs_owner ON packs(owner_id);

CREATE TABLE IF NOT EXISTS tags (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  category TEXT NOT NULL CHECK (category IN ('genre', 'instrument', 'mood', 'character', 'other'))
);

-- Deleted tags keep their links so that they can be brought back.
CREATE TABLE IF NOT EXISTS deleted_tags (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  category TEXT NOT NULL,
  sample_seqs TEXT NOT NULL DEFAULT '[]',
  deleted_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS samples (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL,
  description TEXT,
  sample_type TEXT NOT NULL CHECK (sample_type IN ('loop', 'one_shot', 'preset')),
  bpm REAL,
  key TEXT,
  duration_seconds REAL NOT NULL DEFAULT 0,
  peaks BLOB,
  file_path TEXT NOT NULL,
  filename TEXT,
  pack_seq INTEGER REFERENCES packs(seq) ON DELETE SET NULL,
  owner_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  processing_status TEXT NOT NULL DEFAULT 'ready'
    CHECK (processing_status IN ('ready', 'processing_metadata', 'processing_tags', 'processing_metadata_and_tags',
                                 'failed')),
  created_at TEXT NOT NULL,
  -- 1 while the sample's pack is approved; kept by the triggers below.
  published INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS samples_pack ON samples(pack_seq);
CREATE INDEX IF NOT EXISTS samples_owner ON samples(owner_id);
CREATE INDEX IF NOT EXISTS samples_bpm ON samples(bpm);
CREATE INDEX IF NOT EXISTS samples_key ON samples(key);
-- The catalogue's listing, newest first, with the filtered columns at hand.
CREATE INDEX IF NOT EXISTS samples_listing ON samples(published, seq, pack_seq, sample_type, key, bpm);
-- The unpublished samples, few, which the whole catalogue's count leaves out.
CREATE INDEX IF NOT EXISTS samples_published ON samples(published);
-- Listings filtered by key, type or tempo are counted over one range of these.
CREATE INDEX IF NOT EXISTS samples_by_key ON samples(published, key, bpm, sample_type, pack_seq);
CREATE INDEX IF NOT EXISTS samples_by_type ON samples(published, sample_type, bpm, key, pack_seq);
CREATE INDEX IF NOT EXISTS samples_by_bpm ON samples(published, bpm, key, sample_type, pack_seq);

CREATE TRIGGER IF NOT EXISTS samples_published_insert AFTER INSERT ON samples BEGIN
  UPDATE samples SET published = EXISTS (SELECT 1 FROM packs p WHERE p.seq = new.pack_seq
                                         AND p.moderation_status = 'approved') WHERE seq = new.seq;
END;
CREATE TRIGGER IF NOT EXISTS samples_published_pack AFTER UPDATE OF pack_seq ON samples BEGIN
  UPDATE samples SET published = EXISTS (SELECT 1 FROM packs p WHERE p.seq = new.pack_seq
                                         AND p.moderation_status = 'approved') WHERE seq = new.seq;
END;
CREATE TRIGGER IF NOT EXISTS packs_published AFTER UPDATE OF moderation_status ON packs BEGIN
  UPDATE samples SET published = (new.moderation_status = 'approved') WHERE pack_seq = new.seq;
END;

CREATE TABLE IF NOT EXISTS sample_tags (
  sample_seq INTEGER NOT NULL REFERENCES samples(seq) ON DELETE CASCADE,
  tag_id INTEGER NOT NULL REFERENCES tags(id) ON DELETE CASCADE,
  PRIMARY KEY (sample_seq, tag_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sample_tags_tag ON sample_tags(tag_id, sample_seq);

-- Titles (underscores read as spaces) and tag names, kept in step by triggers.
CREATE VIRTUAL TABLE IF NOT EXISTS sample_search USING fts5(title, tags, tokenize = 'unicode61 remove_diacritics 2');

CREATE TRIGGER IF NOT EXISTS samples_search_insert AFTER INSERT ON samples BEGIN
  INSERT INTO sample_search(rowid, title, tags) VALUES (new.seq, replace(new.title, '_', ' '), '');
END;
CREATE TRIGGER IF NOT EXISTS samples_search_title AFTER UPDATE OF title ON samples BEGIN
  UPDATE sample_search SET title = replace(new.title, '_', ' ') WHERE rowid = new.seq;
END;
CREATE TRIGGER IF NOT EXISTS samples_search_delete AFTER DELETE ON samples BEGIN
  DELETE FROM sample_search WHERE rowid = old.seq;
END;
CREATE TRIGGER IF NOT EXISTS sample_tags_search_insert AFTER INSERT ON sample_tags BEGIN
  UPDATE sample_search SET tags = (SELECT group_concat(t.name, ' ') FROM sample_tags st JOIN tags t ON t.id = st.tag_id
                                   WHERE st.sample_seq = new.sample_seq)
  WHERE rowid = new.sample_seq;
END;
CREATE TRIGGER IF NOT EXISTS sample_tags_search_delete AFTER DELETE ON sample_tags BEGIN
  UPDATE sample_search SET tags = coalesce((SELECT group_concat(t.name, ' ') FROM sample_tags st
                                            JOIN tags t ON t.id = st.tag_id WHERE st.sample_seq = old.sample_seq), '')
  WHERE rowid = old.sample_seq;
END;
CREATE TRIGGER IF NOT EXISTS tags_search_rename AFTER UPDATE OF name ON tags BEGIN
  UPDATE sample_search SET tags = (SELECT group_concat(t.name, ' ') FROM sample_tags st JOIN tags t ON t.id = st.tag_id
                                   WHERE st.sample_seq = sample_search.rowid)
  WHERE rowid IN (SELECT sample_seq FROM sample_tags WHERE tag_id = new.id);
END;

-- Counts the writes that can change a catalogue listing (its members, their
-- order, their tags or the suggested tags), so that a listing kept for a query
-- is known to be stale. Every write to these four tables counts.
CREATE TABLE IF NOT EXISTS catalogue_version (n INTEGER NOT NULL);
INSERT INTO catalogue_version (n) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM catalogue_version);
)sql" CATALOGUE_VERSION_TRIGGERS R"sql(
CREATE TABLE IF NOT EXISTS favorites (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  sample_seq INTEGER NOT NULL REFERENCES samples(seq) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  PRIMARY KEY (user_id, sample_seq)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS favorites_recent ON favorites(user_id, created_at);

CREATE TABLE IF NOT EXISTS download_history (
  id INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  sample_seq INTEGER NOT NULL REFERENCES samples(seq) ON DELETE CASCADE,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS download_history_user ON download_history(user_id, id);

-- Raw events behind the administrators' statistics.
CREATE TABLE IF NOT EXISTS events (
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('favorite', 'download', 'search')),
  user_id TEXT,
  sample_seq INTEGER,
  query TEXT,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS events_kind_time ON events(kind, created_at);

-- Background work (tag recomputation, metadata extraction, daily statistics).
CREATE TABLE IF NOT EXISTS jobs (
  id TEXT PRIMARY KEY,
  function TEXT NOT NULL,
  payload TEXT NOT NULL DEFAULT '{}',
  status TEXT NOT NULL DEFAULT 'queued' CHECK (status IN ('queued', 'running', 'complete', 'failed')),
  error TEXT,
  enqueue_time TEXT NOT NULL,
  started_at TEXT,
  finished_at TEXT
);
CREATE INDEX IF NOT EXISTS jobs_status ON jobs(status, enqueue_time);

-- Files in the data folder's storage, with the content type they were uploaded with.
CREATE TABLE IF NOT EXISTS objects (
  key TEXT PRIMARY KEY,
  content_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  owner_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL
);

-- Length and SHA-256 of stored objects, which clients verify downloads against.
CREATE TABLE IF NOT EXISTS object_digests (
  key TEXT PRIMARY KEY,
  size INTEGER NOT NULL,
  sha256 TEXT NOT NULL
);

-- Small named settings (the daily statistics configuration).
CREATE TABLE IF NOT EXISTS settings (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

-- What the stand-in for the service's Telegram bot has posted, in order.
CREATE TABLE IF NOT EXISTS bot_posts (
  id INTEGER PRIMARY KEY,
  chat_id TEXT NOT NULL,
  topic_id INTEGER,
  text TEXT NOT NULL,
  posted_at INTEGER NOT NULL
);
)sql";

constexpr char kCountPacks[] = "SELECT count(*) FROM packs";
// The probes ask for no rows. They only have to compile, which SQLite refuses when the table or
// the column is missing, so success or failure tells which layout the database has.
constexpr char kProbeRefreshFamilies[] = "SELECT family FROM refresh_tokens LIMIT 0";
constexpr char kProbeSamples[] = "SELECT seq FROM samples LIMIT 0";
constexpr char kProbePublished[] = "SELECT published FROM samples LIMIT 0";
// SQLite adds a NOT NULL column to an existing table only with a default that is not null. The 0
// leaves every older sample unpublished until kFillPublished has run.
constexpr char kAddPublished[] = "ALTER TABLE samples ADD COLUMN published INTEGER NOT NULL DEFAULT 0";
// Applies the rule of the published triggers to all rows at once. EXISTS gives 0 or 1 and never
// null, so a sample without a pack gets 0 and the NOT NULL column is satisfied.
constexpr char kFillPublished[] =
    "UPDATE samples SET published = EXISTS (SELECT 1 FROM packs p WHERE p.seq = samples.pack_seq "
    "AND p.moderation_status = 'approved')";

// The triggers that index a sample as it goes in and as each tag is added;
// create_schema() makes them again.
constexpr char kDropIndexingTriggers[] = "DROP TRIGGER samples_search_insert; DROP TRIGGER sample_tags_search_insert";
// max() over an empty table is null; coalesce turns that into 0, so that the comparison with
// :after in kIndexSamplesAfter still holds for the samples added. Compared with null, no row would
// pass.
constexpr char kLastSample[] = "SELECT coalesce(max(seq), 0) FROM samples";
// Must build the same text as samples_search_insert and sample_tags_search_insert, or samples
// loaded in bulk would be found differently from those added one by one. group_concat over no tags
// is null, which coalesce turns into the empty text the insert trigger would have stored. With
// :after at 120 and samples 121 to 150 loaded, 30 rows are written and the older ones are not
// touched.
constexpr char kIndexSamplesAfter[] =
    "INSERT INTO sample_search(rowid, title, tags) SELECT s.seq, replace(s.title, '_', ' '), "
    "coalesce((SELECT group_concat(t.name, ' ') FROM sample_tags st JOIN tags t ON t.id = st.tag_id "
    "WHERE st.sample_seq = s.seq), '') FROM samples s WHERE s.seq > :after";

}  // namespace

// Works in three steps whose order matters: old layouts are adjusted, the script creates whatever
// is absent, then the new column is filled. The first error ends it and is returned. On a database
// that is up to date the probes succeed, the script finds everything in place and no row changes.
std::expected<void, std::string> create_schema(Database& db) {
  // Refresh tokens of older data folders have no family: they are dropped, and
  // their users sign in again.
  if (!db.exec(kProbeRefreshFamilies)) {
    // The probe also fails on a new database, which has no such table at all, hence IF EXISTS. In
    // both cases kSchema creates the table with its family column further down.
    if (auto ok = db.exec("DROP TABLE IF EXISTS refresh_tokens"); !ok) return ok;
  }
  // Samples of older data folders get their published flag, filled in once.
  const bool add_published = !db.exec(kProbePublished) && db.exec(kProbeSamples);
  // Three cases meet here. A new database fails both probes and gets the column with its table
  // from kSchema; an older one has samples but no published column and is altered; a current one
  // passes the first probe, so the second does not run and nothing is added.
  if (add_published) {
    // Has to come before kSchema: indexes such as samples_listing name the published column, and
    // creating them on a table without it would fail.
    if (auto ok = db.exec(kAddPublished); !ok) return ok;
  }
  // On a database with the current layout this creates nothing. After the steps above it fills in
  // what they dropped and adds the indexes over the new column.
  if (auto ok = db.exec(kSchema); !ok) return ok;
  // Filling waits until kSchema has run, because it reads packs. The version triggers exist by
  // then, so each sample updated here also raises the catalogue's version.
  return add_published ? db.exec(kFillPublished) : std::expected<void, std::string>{};
}

// Remembers the highest seq, drops the two indexing triggers, runs `load`, indexes the samples
// above that seq and makes the triggers again. Only new samples are indexed: a tag that `load`
// gives to a sample already there does not reach that sample's full-text row, so `load` should tag
// only samples it adds itself. Any error returns before the commit.
std::expected<void, std::string> load_samples_in_bulk(Database& db,
                                                      const std::function<std::expected<void, std::string>()>& load) {
  // SQLite treats dropping and creating triggers as part of the transaction, so other connections
  // do not see the catalogue without its indexing triggers while the load runs.
  auto transaction = Transaction::begin(db);
  if (!transaction) return std::unexpected(transaction.error());
  std::int64_t last = 0;
  {
    // Must be read before `load` adds anything, since this number is what separates old samples
    // from new ones. The inner block ends the query's life before the schema is changed.
    auto q = db.query(kLastSample);
    if (q.step()) last = q.integer(0);
  }
  // Without IF EXISTS this fails when either trigger is missing, so create_schema() must have run
  // on the database first.
  if (auto ok = db.exec(kDropIndexingTriggers); !ok) return ok;
  // `load` takes no arguments and has to write through the same `db` for its rows to belong to
  // this transaction, and must leave the transaction open. The other triggers still work
  // meanwhile, so published flags and the version are kept as usual.
  if (auto ok = load(); !ok) return ok;
  {
    // Reads the tags as they stand once `load` is done, so a sample with five tags has its
    // full-text row written once rather than six times.
    auto q = db.query(kIndexSamplesAfter);
    q.bind(":after", last);
    if (auto ok = q.run(); !ok) return ok;
  }
  // Only the two dropped triggers are missing, so they are all this creates. It must succeed
  // before the commit: otherwise samples added later would get no full-text row and searches would
  // miss them.
  if (auto ok = db.exec(kSchema); !ok) return ok;
  return transaction->commit();
}

// If the count gives no row, the answer is false, so a failed read is not taken for a fresh data
// folder. Samples that belong to no pack do not make the catalogue count as filled.
bool catalogue_is_empty(Database& db) {
  auto q = db.query(kCountPacks);
  return q.step() && q.integer(0) == 0;
}

}  // namespace vantix::service::db
