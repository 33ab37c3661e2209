/*
 * Checks the in-memory catalogue index by asking FTS5 the same question in SQL and comparing the
 * answers. SetUp fills a scratch database with samples and tags, each test reads an index from it,
 * and by_seq and fts5_ranks bring both answers to the same form, a map from sample to rank. The
 * tests cover queries the index answers itself, queries it hands back to FTS5, and the keeper,
 * which has to replace its index once the catalogue has changed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "scratch_database.h"
#include "service/db/catalogue_index.h"
#include "service/db/samples.h"
#include "service/db/tags.h"
#include "service/search/catalogue_index_keeper.h"

namespace vantix::service::testing {
namespace {

// The in-memory catalogue index against FTS5 itself, on titles and tags of many
// scripts, accents, cases, lengths and repeated words.
class CatalogueIndexTest : public ScratchDatabase {
 protected:
  void SetUp() override {
    ScratchDatabase::SetUp();
    // A fatal assertion in the base SetUp returns only from that function. Without this check the
    // code below would go on to use a database that may not have been opened.
    if (HasFatalFailure()) return;
    struct Made {
      const char* title;
      std::vector<const char*> tags;
    };
    const std::vector<Made> made = {
        {"Kick", {}},
        {"Kick_Kick_Kick", {"Techno"}},
        {"Dark Kick with a long tail of many more words", {"Dark", "Techno"}},
        {"Café Noir", {"Jazz"}},
        {"cafe_latte", {}},
        {"Басовый луп", {"Бас"}},
        {"БАС бочка", {"Dark"}},
        {"Rock’n’roll Drums", {}},
        {"808 Sub", {"Bass"}},
        {"kicking_loop", {"Loop", "Dark"}},
        {"Lo-fi lofi LOW", {"Loop"}},
    };
    // Remembers the ids of inserted tags, because several samples share one: Dark is inserted for
    // the third title and looked up again for the later ones.
    std::map<std::string, std::int64_t> tags;
    int n = 0;
    for (const auto& [title, tag_names] : made) {
      const db::SampleRow row{.id = "s" + std::to_string(n++),
                              .title = title,
                              .sample_type = "loop",
                              .file_path = "samples/a.wav",
                              .processing_status = "ready",
                              .created_at = "2026-01-01"};
      const auto seq = db::insert_sample(*db_, row, std::nullopt, std::nullopt);
      ASSERT_TRUE(seq);
      for (const char* name : tag_names) {
        if (!tags.contains(name)) tags[name] = *db::insert_tag(*db_, name, "other");
        ASSERT_TRUE(db::add_sample_tag(*db_, *seq, tags[name]));
      }
    }
  }

  std::map<std::int64_t, double> fts5_ranks(const std::vector<std::string>& words) {
    auto q = db_->query("SELECT rowid, rank FROM sample_search WHERE sample_search MATCH :q");
    q.bind(":q", *db::fts_prefix_query(words));
    std::map<std::int64_t, double> ranks;
    while (q.step()) ranks[q.integer(0)] = q.real(1);
    // A query that broke off would otherwise look like one with fewer matches.
    EXPECT_TRUE(q.error().empty()) << q.error();
    return ranks;
  }

  // Keying by seq drops the order in which the rows came back, so only the set of matches and
  // their ranks are compared.
  static std::map<std::int64_t, double> by_seq(const std::vector<db::RankedSample>& ranked) {
    std::map<std::int64_t, double> ranks;
    for (const auto& r : ranked) ranks[r.seq] = r.rank;
    return ranks;
  }
};

TEST_F(CatalogueIndexTest, RanksEveryMatchAsFts5Does) {
  const auto index = db::CatalogueIndex::read(*db_);
  ASSERT_TRUE(index) << index.error();
  // Besides plain words these cover one-letter prefixes, a word asked twice, other case and
  // accents than in the titles, and words without a match, alone or next to one that has matches.
  const std::vector<std::vector<std::string>> asked = {
      {"kick"}, {"k"},      {"dark", "kick"}, {"kick", "kick"}, {"cafe"},
      {"CAFÉ"}, {"бас"},    {"Бочка"},        {"808"},          {"lo"},
      {"l"},    {"techno"}, {"dark", "бас"},  {"nothing"},      {"dark", "nothing"},
  };
  for (const auto& words : asked) {
    // The SQL in fts5_ranks looks at no publication status, so unpublished samples have to be let
    // in here for both sides to see the same rows.
    const auto ranked = index->rank(*db_, {.words = words, .include_unpublished = true});
    ASSERT_TRUE(ranked) << words.front();
    // Equal to the last bit: equal ranks order by age, so a rounding apart would reorder them.
    EXPECT_EQ(by_seq(*ranked), fts5_ranks(words)) << words.front() << " (" << words.size() << " words)";
  }
}

// A word FTS5 cuts in two is a phrase, matched by position: the index leaves it to FTS5.
TEST_F(CatalogueIndexTest, LeavesWordsOfManyTokensToFts5) {
  const auto index = db::CatalogueIndex::read(*db_);
  ASSERT_TRUE(index) << index.error();
  // One such word is enough to turn the whole query over to FTS5, as with kick next to n’roll.
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"rock’n’roll"}, {"kick", "n’roll"}, {"’"}}) {
    const db::SampleFilter filter{.words = words, .include_unpublished = true};
    EXPECT_FALSE(index->rank(*db_, filter)) << words.back();
    // With the index or without it, match_samples must give the same page, so the fallback is
    // invisible to its callers.
    EXPECT_EQ(db::match_samples(*db_, filter, 10, 0, 0, &*index).page, db::match_samples(*db_, filter, 10, 0, 0).page)
        << words.back();
  }
  // Equal pages could both be empty. The one title with this word must really be found.
  const db::SampleFilter rock{.words = {"rock’n’roll"}, .include_unpublished = true};
  EXPECT_EQ(db::match_samples(*db_, rock, 10, 0, 0, &*index).total, 1);
}

TEST_F(CatalogueIndexTest, KeeperHandsOutOnlyTheCurrentCatalogue) {
  search::CatalogueIndexKeeper keeper(*db_);
  const auto before = db::catalogue_version(*db_);
  // Right after construction the keeper must already have an index for the current version, since
  // nothing here waits for it.
  const auto first = keeper.at(before);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->version(), before);

  const db::SampleRow row{.id = "new",
                          .title = "Zither_Pluck",
                          .sample_type = "one_shot",
                          .file_path = "samples/z.wav",
                          .processing_status = "ready",
                          .created_at = "2026-01-02"};
  const auto seq = db::insert_sample(*db_, row, std::nullopt, std::nullopt);
  ASSERT_TRUE(seq);
  const auto after = db::catalogue_version(*db_);
  // The insert has to raise the version, or the keeper could not tell its index from a current
  // one.
  ASSERT_GT(after, before);
  EXPECT_FALSE(keeper.at(after)) << "an index of the older catalogue is not handed out";

  // The newer one is read on the keeper's thread.
  std::shared_ptr<const db::CatalogueIndex> fresh;
  // The wait is bounded, so an index that never arrives fails the assertion below instead of
  // hanging the run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(fresh = keeper.at(after)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(fresh);
  // Only the title added above starts with zith, so a match proves that the index was read after
  // the insert.
  const db::SampleFilter zither{.words = {"zith"}, .include_unpublished = true};
  EXPECT_EQ(by_seq(*fresh->rank(*db_, zither)), fts5_ranks({"zith"}));
  EXPECT_EQ(fresh->rank(*db_, zither)->front().seq, *seq);
}

}  // namespace
}  // namespace vantix::service::testing
