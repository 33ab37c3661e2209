/*
 * Builds pairs of on-disk databases with the same samples, one of them through
 * load_samples_in_bulk, and compares their full-text indexes. The fixture's add_samples writes a
 * numbered range whose titles and tags follow from the number alone, so the same range gives the
 * same content in both databases. index_of then turns the index and some ranked queries into lines
 * of text that can be compared as a whole. One test lets the bulk load succeed, the other makes it
 * fail halfway.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "service/db/database.h"
#include "service/db/packs.h"
#include "service/db/samples.h"
#include "service/db/schema.h"
#include "service/db/tags.h"

namespace vantix::service::testing {
namespace {

// Samples loaded in bulk are found, and ranked, exactly as samples added one
// by one, and the catalogue goes on indexing what is added after the load.
class BulkLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps runs that share the temporary directory out of each other's
    // databases.
    folder_ = std::filesystem::temp_directory_path() / ("vantix-bulk-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
  }
  // The databases are locals of the test body, so they are already closed when the folder goes.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::unique_ptr<db::Database> open(const std::string& name) {
    auto db = std::move(*db::Database::open((folder_ / name).string()));
    EXPECT_TRUE(db::create_schema(*db));
    // add_samples links tags by the ids 1 to 4, which relies on these four being the first tags of
    // a new database.
    for (const char* tag : {"Kick", "Dark Room", "Warm", "Lo-Fi"}) EXPECT_TRUE(db::insert_tag(*db, tag, "other"));
    return db;
  }

  // Samples with 0 to 3 tags, titles of one to three words.
  static std::expected<void, std::string> add_samples(db::Database& db, int from, int to) {
    // The pack id comes from the start of the range, so a second call on the same database makes
    // another pack.
    const auto pack = db::insert_pack(
        db, {.id = "p" + std::to_string(from), .title = "Pack", .moderation_status = "approved", .created_at = "2026"});
    const char* titles[] = {"Dark_Kick", "Warm_Pad_Loop", "Kick", "Lo_Kick_Kick"};
    for (int i = from; i < to; ++i) {
      const auto seq = db::insert_sample(db,
                                         {.id = "s" + std::to_string(i),
                                          .title = titles[i % 4],
                                          .sample_type = "loop",
                                          .file_path = "x.wav",
                                          .processing_status = "ready",
                                          .created_at = "2026"},
                                         pack, std::nullopt);
      if (!seq) return std::unexpected("no sample");
      // Sample 7 has i % 4 = 3, so it gets the tags 1 + 7 % 4 = 4, 1 + 8 % 4 = 1 and 1 + 9 % 4 =
      // 2. With at most three steps through four ids, no sample gets a tag twice.
      for (int t = 0; t < i % 4; ++t) {
        if (auto ok = db::add_sample_tag(db, *seq, 1 + (i + t) % 4); !ok) return ok;
      }
    }
    return {};
  }

  // What the index holds, and how it ranks a few queries.
  static std::vector<std::string> index_of(db::Database& db) {
    std::vector<std::string> rows;
    // Ordered by rowid here and below, so that two equal indexes give equal vectors.
    auto all = db.query("SELECT rowid, title, tags FROM sample_search ORDER BY rowid");
    while (all.step()) rows.push_back(all.text(0) + "|" + all.text(1) + "|" + all.text(2));
    for (const auto* text : {"kick", "dark", "lo fi", "w"}) {
      auto ranked = db.query("SELECT rowid, rank FROM sample_search WHERE sample_search MATCH :q ORDER BY rowid");
      ranked.bind(":q", *db::fts_prefix_query(db::text_words(text)));
      while (ranked.step()) rows.push_back(std::string(text) + "|" + ranked.text(0) + "|" + ranked.text(1));
    }
    return rows;
  }

  std::filesystem::path folder_;
};

TEST_F(BulkLoad, IndexesAsOneByOneAndKeepsIndexingAfter) {
  auto one_by_one = open("one.db");
  auto bulk = open("bulk.db");
  ASSERT_TRUE(add_samples(*one_by_one, 0, 10));
  ASSERT_TRUE(add_samples(*bulk, 0, 10));
  ASSERT_TRUE(add_samples(*one_by_one, 10, 50));
  // The load starts from an index that already holds ten samples, so it has to extend that content
  // and not just build from nothing.
  ASSERT_TRUE(db::load_samples_in_bulk(*bulk, [&] { return add_samples(*bulk, 10, 50); }));
  EXPECT_EQ(index_of(*bulk), index_of(*one_by_one));
  ASSERT_TRUE(add_samples(*one_by_one, 50, 54));
  ASSERT_TRUE(add_samples(*bulk, 50, 54));
  EXPECT_EQ(index_of(*bulk), index_of(*one_by_one));
}

TEST_F(BulkLoad, AFailedLoadLeavesNothingAndKeepsIndexing) {
  auto expected = open("expected.db");
  auto failed = open("failed.db");
  ASSERT_TRUE(add_samples(*expected, 0, 8));
  ASSERT_TRUE(add_samples(*failed, 0, 8));
  // Twelve samples are written before the error is returned, so there is something to undo.
  const auto refused = db::load_samples_in_bulk(*failed, [&]() -> std::expected<void, std::string> {
    if (auto ok = add_samples(*failed, 8, 20); !ok) return ok;
    return std::unexpected("the load gave up");
  });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "the load gave up");
  // Rowids are among the compared lines, so samples 20 to 23 must also land on the rowids they get
  // where nothing failed.
  ASSERT_TRUE(add_samples(*expected, 20, 24));
  ASSERT_TRUE(add_samples(*failed, 20, 24));
  EXPECT_EQ(index_of(*failed), index_of(*expected));
}

}  // namespace
}  // namespace vantix::service::testing
