/*
 * Checks the sample listing, single-sample, similar and autocomplete routes over HTTP by looking
 * at the JSON they answer. The Samples tests share one running service through ServiceTest and
 * only read from it, so fixed numbers such as the total of 300 hold in whatever order they run.
 * The last test writes straight to the catalogue's database, so it starts a RunningService of its
 * own, and its changes go away with that service's data folder.
 */
#include <functional>
#include <set>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Samples : public ServiceTest {};

TEST_F(Samples, PagesDoNotOverlapAndEndEmpty) {
  const auto first = get("/api/v1/samples?limit=7&page=1").body["items"];
  const auto second = get("/api/v1/samples?limit=7&page=2").body["items"];
  ASSERT_EQ(first.size(), 7u);
  ASSERT_EQ(second.size(), 7u);
  // The last item of page 1 and the first of page 2 meet at the page boundary: if page 2 started
  // at offset 6 instead of 7, both would be the same sample.
  EXPECT_NE(first[6]["id"], second[0]["id"]);
  // 300 samples at 100 a page fill pages 1 to 3, so page 4 is the first past the end. It is still
  // a success, with an empty list and the full total.
  const auto beyond = get("/api/v1/samples?limit=100&page=4");
  EXPECT_EQ(beyond.status, 200);
  EXPECT_TRUE(beyond.body["items"].empty());
  EXPECT_EQ(beyond.body["total"], 300);
}

TEST_F(Samples, FiltersNarrowTheResult) {
  struct Case {
    std::string query;
    std::function<bool(const nlohmann::json&)> holds;
  };
  auto has_tag = [](const nlohmann::json& sample, const std::string& name) {
    for (const auto& tag : sample["tags"]) {
      if (tag["name"] == name) return true;
    }
    return false;
  };
  // Both tempo bounds are inclusive, so 120 and 126 themselves pass. With two words in q, each
  // word has to match, which the last case checks through the tags.
  const std::vector<Case> cases = {
      {"sample_type=loop", [](const nlohmann::json& s) { return s["sample_type"] == "loop"; }},
      {"bpm_min=120&bpm_max=126",
       [](const nlohmann::json& s) { return !s["bpm"].is_null() && s["bpm"] >= 120 && s["bpm"] <= 126; }},
      {"key=Am", [](const nlohmann::json& s) { return s["key"] == "Am"; }},
      {"q=kick",
       [&](const nlohmann::json& s) {
         // A text search may match through a tag or through the title, so either is accepted. The
         // query is lower case while the stored names are capitalised, so the match must ignore
         // case.
         return has_tag(s, "Kick") || s["title"].get<std::string>().find("Kick") != std::string::npos;
       }},
      {"q=trap%20kick", [&](const nlohmann::json& s) { return has_tag(s, "Trap") && has_tag(s, "Kick"); }},
  };
  for (const auto& c : cases) {
    const auto answer = get("/api/v1/samples?limit=100&" + c.query);
    ASSERT_EQ(answer.status, 200) << c.query;
    // The total must lie strictly between 0 and 300: with 0 the loop below would have nothing to
    // check, and 300 would mean the filter was ignored.
    EXPECT_GT(answer.body["total"].get<int>(), 0) << c.query;
    EXPECT_LT(answer.body["total"].get<int>(), 300) << c.query;
    for (const auto& sample : answer.body["items"]) EXPECT_TRUE(c.holds(sample)) << c.query << ": " << sample["title"];
  }
}

TEST_F(Samples, FlatKeysMatchTheirSharpNames) {
  // The sharp sign is sent as %23 because a bare # would start the URL's fragment and never reach
  // the service.
  EXPECT_EQ(get("/api/v1/samples?key=Bbm").body["total"], get("/api/v1/samples?key=A%23m").body["total"]);
}

TEST_F(Samples, EverySelectedTagMustMatchAndSuggestionsNarrow) {
  const auto tags = get("/api/v1/tags?q=trap").body["items"];
  const auto kick = get("/api/v1/tags?q=kick").body["items"];
  // Exactly one match is required before element 0 is read, since indexing an empty const array is
  // undefined.
  ASSERT_EQ(tags.size(), 1u);
  ASSERT_EQ(kick.size(), 1u);
  const int trap_id = tags[0]["id"], kick_id = kick[0]["id"];
  const auto trap_only = get("/api/v1/samples?tags=" + std::to_string(trap_id));
  // Repeating the tags parameter narrows the result to samples that carry both tags; it does not
  // widen it to either one.
  const auto both =
      get("/api/v1/samples?limit=100&tags=" + std::to_string(trap_id) + "&tags=" + std::to_string(kick_id));
  EXPECT_GT(trap_only.body["total"].get<int>(), both.body["total"].get<int>());
  EXPECT_GT(both.body["total"].get<int>(), 0);
  for (const auto& sample : both.body["items"]) {
    std::set<int> ids;
    for (const auto& tag : sample["tags"]) ids.insert(tag["id"].get<int>());
    EXPECT_TRUE(ids.contains(trap_id) && ids.contains(kick_id));
  }
  ASSERT_FALSE(trap_only.body["suggested_tags"].empty());
  // A tag already selected would narrow nothing, so it must not be suggested again.
  for (const auto& tag : trap_only.body["suggested_tags"]) EXPECT_NE(tag["id"], trap_id);
}

TEST_F(Samples, PackFilterListsOnlyThatPack) {
  const auto pack = get("/api/v1/sample-packs?limit=1").body["items"][0];
  // The limit of 50 is above the 25 samples expected, so the loop sees the whole pack on one page.
  const auto samples = get("/api/v1/samples?limit=50&pack_id=" + pack["id"].get<std::string>());
  EXPECT_EQ(samples.body["total"], 25);
  for (const auto& sample : samples.body["items"]) EXPECT_EQ(sample["sample_pack"]["id"], pack["id"]);
}

TEST_F(Samples, OddTextQueriesFindNothingWithoutFailing) {
  // Quotes, operator words, asterisks and brackets mean something in search or SQL syntax; here
  // they must be taken as plain text and still answer 200.
  for (const std::string q :
       {"%22", "NOT", "a%20OR%20b", "*", "%D0%B1%D0%B0%D1%81", "(((", "x%27%3B%20DROP%20TABLE%20samples"}) {
    const auto answer = get("/api/v1/samples?q=" + q);
    EXPECT_EQ(answer.status, 200) << q << answer.raw;
  }
  // The total would have dropped if the text of a query had been run as a statement against the
  // samples.
  EXPECT_EQ(get("/api/v1/samples").body["total"], 300);
}

TEST_F(Samples, SingleSampleAndSimilar) {
  const auto sample = first_sample("/api/v1/samples?limit=1&sample_type=loop");
  const std::string id = sample["id"];
  const auto single = get("/api/v1/samples/" + id);
  ASSERT_EQ(single.status, 200);
  EXPECT_EQ(single.body["title"], sample["title"]);
  const auto similar = get("/api/v1/samples/" + id + "/similar?limit=5");
  ASSERT_EQ(similar.status, 200);
  EXPECT_EQ(similar.body["items"].size(), 5u);
  for (const auto& other : similar.body["items"]) EXPECT_NE(other["id"], id);

  // The first id has the form of a UUID but belongs to no sample, while the second is no UUID at
  // all; both count as not found, not as a bad request.
  EXPECT_EQ(get("/api/v1/samples/00000000-0000-4000-8000-000000000000").body["detail"], "Sample not found");
  EXPECT_EQ(get("/api/v1/samples/nope/similar").status, 404);
}

TEST_F(Samples, AutocompleteOffersTagsAndTitles) {
  const auto answer = get("/api/v1/samples/autocomplete?q=dee&limit=5");
  ASSERT_EQ(answer.status, 200);
  ASSERT_FALSE(answer.body["tags"].empty());
  EXPECT_EQ(answer.body["tags"][0]["name"], "Deep");
  const auto titles = get("/api/v1/samples/autocomplete?q=ambient%20pad&limit=3");
  ASSERT_FALSE(titles.body["samples"].empty());
  EXPECT_LE(titles.body["samples"].size(), 3u);
  // The query has a space where the title has an underscore, so the words must be matched
  // separately and without regard to case.
  EXPECT_NE(titles.body["samples"][0]["title"].get<std::string>().find("Ambient_Pad"), std::string::npos);
}

// A listing asked again is served from what the service kept of it; every
// kind of write to the catalogue must show in the next answer, whoever makes
// it (a route, the processing worker, another process on the same file).
TEST(CatalogueListings, FollowEveryWriteThatChangesThem) {
  RunningService service;
  auto client = service.client();
  // ASSERT macros return void and cannot be used in a lambda that returns a value, so a failed
  // request is noted with EXPECT and gives null JSON.
  const auto ask = [&client](const std::string& query) {
    const auto answer = client.Get(("/api/v1/samples?limit=50&" + query).c_str());
    EXPECT_TRUE(answer && answer->status == 200) << query;
    return answer ? nlohmann::json::parse(answer->body) : nlohmann::json();
  };
  auto& db = service.app().database();
  const auto first = ask("")["items"][0];
  const auto tag_id = [&client](const std::string& name) {
    return std::to_string(
        nlohmann::json::parse(client.Get(("/api/v1/tags?limit=1&q=" + name).c_str())->body)["items"][0]["id"]
            .get<int>());
  };
  const auto trap = tag_id("Trap"), house = tag_id("House");
  const auto trap_total = ask("tags=" + trap)["total"].get<int>();
  const auto pack = first["sample_pack"]["id"].get<std::string>();
  const auto sample = first["id"].get<std::string>();
  // Takes the title up to its first underscore: for a title starting "Ambient_Pad", find gives 7
  // and the word is "Ambient". A title without an underscore is used whole.
  const auto title_word = first["title"].get<std::string>().substr(0, first["title"].get<std::string>().find('_'));
  const auto with_word = ask("q=" + title_word)["total"].get<int>();
  // With no tagged samples the rename would change nothing visible, and with no title match the
  // deletion would expect a total of -1.
  ASSERT_GT(trap_total, 0);
  ASSERT_GT(with_word, 0);

  struct Case {
    std::string name;
    std::string query;
    std::string write;
    int total_after;
  };
  // The cases run in this order on one database and build on each other. The tempo change must
  // come before the deletion, for instance, because updating a deleted sample touches no row and
  // the expected total of 1 would be 0.
  const std::vector<Case> cases = {
      {"a tag renamed", "q=zyzzyva", "UPDATE tags SET name = 'Zyzzyva' WHERE id = " + trap, trap_total},
      {"a tag taken off", "tags=" + house, "DELETE FROM sample_tags WHERE tag_id = " + house, 0},
      {"a tempo changed", "bpm_min=990", "UPDATE samples SET bpm = 995 WHERE id = '" + sample + "'", 1},
      {"a sample deleted", "q=" + title_word, "DELETE FROM samples WHERE id = '" + sample + "'", with_word - 1},
      {"a pack withdrawn", "pack_id=" + pack,
       "UPDATE packs SET moderation_status = 'pending' WHERE id = '" + pack + "'", 0},
  };
  for (const auto& c : cases) {
    const auto before = ask(c.query);
    // Asking twice gives the service a kept answer to serve, so the write that follows has
    // something stale to replace.
    EXPECT_EQ(ask(c.query), before) << c.name;
    ASSERT_TRUE(db.exec(c.write.c_str())) << c.name;
    EXPECT_EQ(ask(c.query)["total"], c.total_after) << c.name;
    // Compares the whole answer, not just the total, with the one from before the write.
    EXPECT_NE(ask(c.query), before) << c.name;
  }
}

}  // namespace
}  // namespace vantix::service::testing
