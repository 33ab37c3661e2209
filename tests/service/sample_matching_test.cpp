/*
 * Compares db::match_samples with simple reference answers over a catalogue of 60 samples. SetUp
 * inserts the samples and remembers each one in made_; expected() filters that list in plain code,
 * and paged() collects what match_samples returns page by page. The same cases run through SQL and
 * through the in-memory CatalogueIndex, which must agree. Text searches take their reference order
 * from FTS5 itself, and the last test compares the custom ranking function with bm25.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "scratch_database.h"
#include "service/db/packs.h"
#include "service/db/samples.h"
#include "service/db/tags.h"

namespace vantix::service::testing {
namespace {

// match_samples against a plain reading of the same small catalogue. Pages
// smaller than the catalogue make every listing count its matches on an index,
// as a listing of a large catalogue does.
class SampleMatching : public ScratchDatabase {
 protected:
  // What the test remembers of an inserted sample, enough to apply a filter without asking the
  // database. seq is the row number that insert_sample returned, and tags holds the numbers of its
  // tags.
  struct Made {
    std::int64_t seq;
    bool published;
    std::string type;
    std::optional<double> bpm;
    std::optional<std::string> key;
    std::vector<std::int64_t> tags;
  };

  void SetUp() override {
    ScratchDatabase::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // inserts below would go on with a database that may not be open.
    if (HasFatalFailure()) return;
    for (const char* name : {"Kick", "Dark", "Warm", "Loop"}) tags_.push_back(*db::insert_tag(*db_, name, "other"));
    const auto approved = db::insert_pack(
        *db_, {.id = "approved", .title = "Approved", .moderation_status = "approved", .created_at = "2026-01-01"});
    const auto draft = db::insert_pack(
        *db_, {.id = "draft", .title = "Draft", .moderation_status = "draft", .created_at = "2026-01-01"});
    const char* types[] = {"loop", "one_shot", "preset"};
    const char* keys[] = {"Am", "C", "F#m"};
    // Few distinct titles, so that many text matches rank equal. Some samples
    // have no tempo or no key, which a filter on either leaves out.
    const char* titles[] = {"Dark_Kick", "Warm_Pad", "Dark_Pad_Kick", "Kick"};
    for (int i = 0; i < 60; ++i) {
      // Every fifth sample goes to the draft pack and counts as unpublished, which gives 12
      // unpublished and 48 published. Type and key below both follow i % 3, so loops go with Am,
      // one-shots with C and presets with F#m, unless the key is left out.
      Made made{.published = i % 5 != 0, .type = types[i % 3]};
      // Sample 11 gets 80 + 77 % 60 = 97 bpm; sample 10 gets none, since 10 % 7 is 3.
      if (i % 7 != 3) made.bpm = 80.0 + (i * 7) % 60;
      if (i % 11 != 4) made.key = keys[i % 3];
      const db::SampleRow row{.id = "s" + std::to_string(i),
                              .title = titles[i % 4],
                              .sample_type = made.type,
                              .bpm = made.bpm,
                              .key = made.key,
                              .file_path = "samples/" + std::to_string(i) + ".wav",
                              .processing_status = "ready",
                              .created_at = "2026-01-01"};
      made.seq = *db::insert_sample(*db_, row, made.published ? approved : draft, std::nullopt);
      // Bit t of i decides whether the sample carries tag t, so the four tags occur in every
      // combination. Sample 5, binary 0101, gets Kick and Warm.
      for (std::size_t t = 0; t < tags_.size(); ++t) {
        if ((i >> t) % 2 == 1) {
          ASSERT_TRUE(db::add_sample_tag(*db_, made.seq, tags_[t]));
          made.tags.push_back(tags_[t]);
        }
      }
      made_.push_back(made);
    }
  }

  // Newest first, as the listing without text orders them.
  std::vector<std::int64_t> expected(const db::SampleFilter& filter) const {
    std::vector<std::int64_t> seqs;
    // All samples share one creation date, so newest first comes down to the reverse order of
    // insertion.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      const auto has = [&](std::int64_t tag) { return std::ranges::find(it->tags, tag) != it->tags.end(); };
      // Both tempo bounds are inclusive, and a sample without a tempo fails either of them. A
      // sample without a key differs from any key asked for, and all the requested tags must be
      // present. The words of the filter are not looked at here, so callers with a text search
      // have to handle them separately.
      if ((!it->published && !filter.include_unpublished) ||
          (filter.bpm_min && (!it->bpm || *it->bpm < *filter.bpm_min)) ||
          (filter.bpm_max && (!it->bpm || *it->bpm > *filter.bpm_max)) || (filter.key && it->key != filter.key) ||
          (filter.sample_type && it->type != *filter.sample_type) || !std::ranges::all_of(filter.tag_ids, has) ||
          (filter.pack_id && *filter.pack_id != (it->published ? "approved" : "draft"))) {
        continue;
      }
      seqs.push_back(it->seq);
    }
    return seqs;
  }

  // Every page of `limit`, joined, with the total each page reported.
  std::vector<std::int64_t> paged(const db::SampleFilter& filter, std::int64_t limit, std::int64_t& total,
                                  const db::CatalogueIndex* catalogue_index = nullptr) {
    std::vector<std::int64_t> seqs;
    // Ends at the first empty page, which therefore lies past the last match. That page is checked
    // as well: an offset beyond the end must still report the full total.
    for (std::int64_t offset = 0;; offset += limit) {
      const auto matches = db::match_samples(*db_, filter, limit, offset, 0, catalogue_index);
      // The first page sets the total, even when it is empty, and the later ones are compared with
      // it.
      if (offset == 0) total = matches.total;
      EXPECT_EQ(matches.total, total) << "offset " << offset;
      if (matches.page.empty()) break;
      seqs.insert(seqs.end(), matches.page.begin(), matches.page.end());
    }
    return seqs;
  }
  std::vector<std::int64_t> tags_;
  std::vector<Made> made_;
};

TEST_F(SampleMatching, ListingsCountAndPageEveryFilter) {
  struct Case {
    const char* name;
    db::SampleFilter filter;
  };
  // Besides the ordinary filters, these cases ask for a tag, a pack and a type that do not exist,
  // where the listing has to be empty with a total of 0 instead of ignoring the filter.
  const std::vector<Case> cases = {
      {"everything", {}},
      {"everything, unpublished too", {.include_unpublished = true}},
      {"one tag", {.tag_ids = {tags_[1]}}},
      {"one tag, unpublished too", {.tag_ids = {tags_[1]}, .include_unpublished = true}},
      {"two tags", {.tag_ids = {tags_[0], tags_[2]}}},
      {"three tags, unpublished too", {.tag_ids = {tags_[0], tags_[1], tags_[3]}, .include_unpublished = true}},
      {"tag and tempo", {.tag_ids = {tags_[3]}, .bpm_min = 90, .bpm_max = 120}},
      {"tag and key", {.tag_ids = {tags_[0]}, .key = "Am"}},
      {"two tags and type", {.tag_ids = {tags_[0], tags_[3]}, .sample_type = "one_shot"}},
      {"tag, tempo and key", {.tag_ids = {tags_[1]}, .bpm_max = 110, .key = "C"}},
      {"tag and key, unpublished too", {.tag_ids = {tags_[2]}, .key = "F#m", .include_unpublished = true}},
      {"type", {.sample_type = "loop"}},
      {"key", {.key = "Am"}},
      {"key and type", {.key = "C", .sample_type = "one_shot"}},
      {"tempo from", {.bpm_min = 100}},
      {"tempo up to", {.bpm_max = 100}},
      {"tempo between, and type", {.bpm_min = 90, .bpm_max = 120, .sample_type = "preset"}},
      {"key, unpublished too", {.key = "F#m", .include_unpublished = true}},
      {"tempo and key, unpublished too", {.bpm_min = 100, .key = "C", .include_unpublished = true}},
      {"unknown tag", {.tag_ids = {999}}},
      {"pack", {.pack_id = "approved"}},
      {"unpublished pack, unpublished too, and type",
       {.sample_type = "loop", .pack_id = "draft", .include_unpublished = true}},
      {"tag and no such pack", {.tag_ids = {tags_[0]}, .pack_id = "none"}},
      {"no such type", {.sample_type = "drone"}},
  };
  // Read after SetUp has inserted everything, so the index and the tables describe the same
  // catalogue.
  const auto index = db::CatalogueIndex::read(*db_);
  ASSERT_TRUE(index) << index.error();
  for (const auto& c : cases) {
    const auto want = expected(c.filter);
    // A null index makes match_samples answer from SQL. The cast gives both list entries the same
    // type, without which the loop's list could not be deduced.
    for (const db::CatalogueIndex* catalogue_index : {static_cast<const db::CatalogueIndex*>(nullptr), &*index}) {
      const std::string reader = catalogue_index ? ", in memory" : ", SQL";
      // Pages of 1 and 4 cut the listing at many places, while 100 exceeds the 60 samples and
      // returns everything at once.
      for (const std::int64_t limit : {1, 4, 100}) {
        // Starts at a value no listing can report, so the check below fails if paged() does not
        // set it.
        std::int64_t total = -1;
        EXPECT_EQ(paged(c.filter, limit, total, catalogue_index), want) << c.name << reader << ", pages of " << limit;
        EXPECT_EQ(total, static_cast<std::int64_t>(want.size())) << c.name << reader << ", pages of " << limit;
      }
    }
  }
}

// Text matches come best rank first and, among equal ranks, newest first,
// however the pages cut them, and the best few agree with the first page;
// ranked by FTS5 and by the catalogue index alike.
TEST_F(SampleMatching, TextMatchesKeepTheirRankedOrderAcrossPages) {
  const auto index = db::CatalogueIndex::read(*db_);
  ASSERT_TRUE(index) << index.error();
  struct Case {
    const char* name;
    db::SampleFilter filter;
  };
  // The words are matched as prefixes, so "k" finds Kick too. Several cases combine text with
  // filters that leave nothing, such as a key no sample has.
  const std::vector<Case> cases = {
      {"word", {.words = db::text_words("kick")}},
      {"two words, unpublished too", {.words = db::text_words("dark kick"), .include_unpublished = true}},
      {"word and tag", {.words = db::text_words("pad"), .tag_ids = {tags_[3]}}},
      {"word and type", {.words = db::text_words("k"), .sample_type = "one_shot"}},
      {"word and key", {.words = db::text_words("kick"), .key = "Am"}},
      {"word, tag and tempo", {.words = db::text_words("dark"), .tag_ids = {tags_[2]}, .bpm_min = 95}},
      {"word and key, unpublished too", {.words = db::text_words("pad"), .key = "C", .include_unpublished = true}},
      {"word, tempo range and type, unpublished too",
       {.words = db::text_words("kick"),
        .bpm_min = 90,
        .bpm_max = 120,
        .sample_type = "loop",
        .include_unpublished = true}},
      {"word in a pack", {.words = db::text_words("pad"), .pack_id = "approved"}},
      {"word in an unpublished pack, unpublished too",
       {.words = db::text_words("k"), .pack_id = "draft", .include_unpublished = true}},
      {"word in no such pack", {.words = db::text_words("kick"), .pack_id = "none"}},
      {"word and no such key", {.words = db::text_words("kick"), .key = "Bbm"}},
      {"no match", {.words = db::text_words("zzz")}},
  };
  for (const auto& c : cases) {
    // The order as SQLite's own sort gives it, over the rows the filters keep.
    auto without_text = c.filter;
    // expected() does not look at words, so it is asked only which rows the other filters keep;
    // the query below supplies the text matches and their order.
    without_text.words.clear();
    const auto kept = expected(without_text);
    auto q = db_->query("SELECT rowid FROM sample_search WHERE sample_search MATCH :q ORDER BY rank, rowid DESC");
    q.bind(":q", *db::fts_prefix_query(c.filter.words));
    std::vector<std::int64_t> want;
    while (q.step()) {
      // The filters are applied after the search, which keeps the order of the ranked rows intact.
      // The ranks come from the whole search table, and match_samples has to give the same order
      // however it combines text and filters.
      if (std::ranges::find(kept, q.integer(0)) != kept.end()) want.push_back(q.integer(0));
    }
    // Fewer than five matches give a shorter list; without the minimum the range would run past
    // the end.
    const std::vector<std::int64_t> best(want.begin(), want.begin() + std::min<std::size_t>(5, want.size()));
    for (const db::CatalogueIndex* catalogue_index : {static_cast<const db::CatalogueIndex*>(nullptr), &*index}) {
      const std::string ranker = catalogue_index ? ", catalogue index" : ", FTS5";
      for (const std::int64_t limit : {1, 3, 100}) {
        std::int64_t total = -1;
        EXPECT_EQ(paged(c.filter, limit, total, catalogue_index), want) << c.name << ranker << ", pages of " << limit;
        EXPECT_EQ(total, static_cast<std::int64_t>(want.size())) << c.name << ranker;
      }
      // Five best matches are requested alongside a page of only two, so the best list must not be
      // limited by the page size.
      EXPECT_EQ(db::match_samples(*db_, c.filter, 2, 0, 5, catalogue_index).best, best) << c.name << ranker;
    }
  }
  ASSERT_GT(db::match_samples(*db_, cases[0].filter, 1, 0, 0).total, 10) << "the fixture should tie many ranks";
}

// The rank that search orders text matches by is bm25's, to the last bit, with
// the row's size read from the docsize blob or, without a usable one, from FTS5.
TEST_F(SampleMatching, SampleRankScoresAsBm25) {
  // Titles of many lengths and repeated words, so that sizes and frequencies vary.
  const char* titles[] = {"Kick", "Kick_Kick_Kick", "Dark Kick with a long tail of many more words", "Pad_Dark_Dark",
                          "Warm_Pad_Kick_Loop_Kick_Dark_Warm_Pad"};
  // These five rows join the 60 from SetUp. They have no pack, which does not matter here because
  // the queries below read the search table directly and apply no filter on publication.
  for (int i = 0; i < 5; ++i) {
    const db::SampleRow row{.id = std::string("long") + std::to_string(i),
                            .title = titles[i],
                            .sample_type = "loop",
                            .file_path = "samples/long.wav",
                            .processing_status = "ready",
                            .created_at = "2026-01-01"};
    ASSERT_TRUE(db::insert_sample(*db_, row, std::nullopt, std::nullopt));
  }
  struct Size {
    const char* name;
    const char* sql;
  };
  // The first query passes each row's real size blob. The others pass NULL, a single byte ff,
  // whose high bit promises a further byte that is not there, and a blob with too many bytes. In
  // these three cases sample_rank has to get the size from FTS5 and still reach the same score.
  const std::vector<Size> sizes = {
      {"docsize blob",
       "SELECT f.rowid, sample_rank(sample_search, z.sz) FROM sample_search f JOIN sample_search_docsize z "
       "ON z.id = f.rowid WHERE sample_search MATCH :q"},
      {"no blob", "SELECT rowid, sample_rank(sample_search, NULL) FROM sample_search WHERE sample_search MATCH :q"},
      {"malformed blob",
       "SELECT rowid, sample_rank(sample_search, x'ff') FROM sample_search WHERE sample_search MATCH :q"},
      {"blob too long",
       "SELECT rowid, sample_rank(sample_search, x'010203') FROM sample_search WHERE sample_search MATCH :q"},
  };
  // Collects the score of each matching row by its row number. Comparing two such maps compares
  // the rows found as well as the exact doubles, with no tolerance.
  const auto scores = [this](const char* sql, const std::string& query) {
    std::map<std::int64_t, double> by_row;
    auto q = db_->query(sql);
    q.bind(":q", query);
    while (q.step()) by_row[q.integer(0)] = q.real(1);
    // Stepping stops on an error just as it does at the end of the rows, so without this check a
    // failed query would look like one with few or no matches.
    EXPECT_TRUE(q.error().empty()) << q.error();
    return by_row;
  };
  struct Asked {
    const char* text;
    const char* column;
  };
  // A null column searches all of the indexed columns, while "title" limits the match to one of
  // them, which the score has to take into account as well. The last text is there for a search
  // without matches.
  const std::vector<Asked> asked = {{"kick", nullptr},   {"dark kick", nullptr}, {"pad dark warm", nullptr},
                                    {"k", nullptr},      {"loop", nullptr},      {"kick", "title"},
                                    {"nothing", nullptr}};
  for (const auto& [text, column] : asked) {
    const auto query = *db::fts_prefix_query(db::text_words(text), column);
    // The rank column of an FTS5 table is bm25 by default, which makes it the reference for each
    // way of passing the size.
    const auto bm25 = scores("SELECT rowid, rank FROM sample_search WHERE sample_search MATCH :q", query);
    for (const auto& size : sizes) EXPECT_EQ(scores(size.sql, query), bm25) << text << ", " << size.name;
  }
}

}  // namespace
}  // namespace vantix::service::testing
