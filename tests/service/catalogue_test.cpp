#include <functional>
#include <set>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Catalogue : public ServiceTest {};

TEST_F(Catalogue, DemoCatalogueHasPacksSamplesAndTagsOfEveryCategory) {
  const auto samples = get("/api/v1/samples?limit=100");
  ASSERT_EQ(samples.status, 200);
  EXPECT_EQ(samples.body["total"], 300);
  EXPECT_EQ(samples.body["total_pages"], 3);
  EXPECT_EQ(samples.body["page"], 1);
  EXPECT_EQ(samples.body["items"].size(), 100u);

  std::set<std::string> types, extensions;
  for (const auto& sample : samples.body["items"]) {
    types.insert(sample["sample_type"]);
    const std::string path = sample["file_path"];
    extensions.insert(path.substr(path.rfind('.') + 1));
    EXPECT_GT(sample["duration_seconds"].get<double>(), 0.05);
    EXPECT_EQ(sample["waveform_peaks"].size(), 128u);
    EXPECT_FALSE(sample["tags"].empty());
    EXPECT_FALSE(sample["sample_pack"]["cover_url"].is_null());
  }
  EXPECT_EQ(types, (std::set<std::string>{"loop", "one_shot", "preset"}));
  EXPECT_EQ(extensions, (std::set<std::string>{"wav", "mp3", "flac"}));

  const auto packs = get("/api/v1/sample-packs?limit=100");
  EXPECT_EQ(packs.body["total"], 12);  // the pending, draft and rejected packs are not public
  std::set<std::string> categories;
  const auto tags = get("/api/v1/tags?limit=100");
  for (const auto& tag : tags.body["items"]) categories.insert(tag["category"]);
  EXPECT_EQ(categories, (std::set<std::string>{"genre", "instrument", "mood", "character", "other"}));
}

TEST_F(Catalogue, PagesDoNotOverlapAndEndEmpty) {
  const auto first = get("/api/v1/samples?limit=7&page=1").body["items"];
  const auto second = get("/api/v1/samples?limit=7&page=2").body["items"];
  ASSERT_EQ(first.size(), 7u);
  ASSERT_EQ(second.size(), 7u);
  EXPECT_NE(first[6]["id"], second[0]["id"]);
  const auto beyond = get("/api/v1/samples?limit=100&page=4");
  EXPECT_EQ(beyond.status, 200);
  EXPECT_TRUE(beyond.body["items"].empty());
  EXPECT_EQ(beyond.body["total"], 300);
}

TEST_F(Catalogue, FiltersNarrowTheResult) {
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
  const std::vector<Case> cases = {
      {"sample_type=loop", [](const nlohmann::json& s) { return s["sample_type"] == "loop"; }},
      {"bpm_min=120&bpm_max=126",
       [](const nlohmann::json& s) { return !s["bpm"].is_null() && s["bpm"] >= 120 && s["bpm"] <= 126; }},
      {"key=Am", [](const nlohmann::json& s) { return s["key"] == "Am"; }},
      {"q=kick",
       [&](const nlohmann::json& s) {
         return has_tag(s, "Kick") || s["title"].get<std::string>().find("Kick") != std::string::npos;
       }},
      {"q=trap%20kick", [&](const nlohmann::json& s) { return has_tag(s, "Trap") && has_tag(s, "Kick"); }},
  };
  for (const auto& c : cases) {
    const auto answer = get("/api/v1/samples?limit=100&" + c.query);
    ASSERT_EQ(answer.status, 200) << c.query;
    EXPECT_GT(answer.body["total"].get<int>(), 0) << c.query;
    EXPECT_LT(answer.body["total"].get<int>(), 300) << c.query;
    for (const auto& sample : answer.body["items"]) EXPECT_TRUE(c.holds(sample)) << c.query << ": " << sample["title"];
  }
}

TEST_F(Catalogue, FlatKeysMatchTheirSharpNames) {
  EXPECT_EQ(get("/api/v1/samples?key=Bbm").body["total"], get("/api/v1/samples?key=A%23m").body["total"]);
}

TEST_F(Catalogue, EverySelectedTagMustMatchAndSuggestionsNarrow) {
  const auto tags = get("/api/v1/tags?q=trap").body["items"];
  const auto kick = get("/api/v1/tags?q=kick").body["items"];
  ASSERT_EQ(tags.size(), 1u);
  ASSERT_EQ(kick.size(), 1u);
  const int trap_id = tags[0]["id"], kick_id = kick[0]["id"];
  const auto trap_only = get("/api/v1/samples?tags=" + std::to_string(trap_id));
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
  for (const auto& tag : trap_only.body["suggested_tags"]) EXPECT_NE(tag["id"], trap_id);
}

TEST_F(Catalogue, PackFilterListsOnlyThatPack) {
  const auto pack = get("/api/v1/sample-packs?limit=1").body["items"][0];
  const auto samples = get("/api/v1/samples?limit=50&pack_id=" + pack["id"].get<std::string>());
  EXPECT_EQ(samples.body["total"], 25);
  for (const auto& sample : samples.body["items"]) EXPECT_EQ(sample["sample_pack"]["id"], pack["id"]);
}

TEST_F(Catalogue, BadParametersAreRefusedWithDetail) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/api/v1/samples?page=0", "Invalid page"},
      {"/api/v1/samples?page=abc", "Invalid page"},
      {"/api/v1/samples?limit=101", "Invalid limit"},
      {"/api/v1/samples?limit=99999999999999999999999", "Invalid limit"},
      {"/api/v1/samples?bpm_min=-1", "Invalid bpm_min"},
      {"/api/v1/samples?tags=x", "Invalid tags"},
      {"/api/v1/samples?key=H", "Invalid key"},
      {"/api/v1/samples?sample_type=song", "Invalid sample_type"},
      {"/api/v1/tags?limit=0", "Invalid limit"},
      {"/api/v1/tags/batch?ids=1.5", "Invalid ids"},
      {"/api/v1/sample-packs?page=-3", "Invalid page"},
      {"/api/v1/samples/autocomplete?q=ab&limit=1000", "Invalid limit"},
  };
  for (const auto& [path, detail] : cases) {
    const auto answer = get(path);
    EXPECT_EQ(answer.status, 422) << path;
    EXPECT_EQ(answer.body["detail"], detail) << path;
  }
}

TEST_F(Catalogue, OddTextQueriesFindNothingWithoutFailing) {
  for (const std::string q :
       {"%22", "NOT", "a%20OR%20b", "*", "%D0%B1%D0%B0%D1%81", "(((", "x%27%3B%20DROP%20TABLE%20samples"}) {
    const auto answer = get("/api/v1/samples?q=" + q);
    EXPECT_EQ(answer.status, 200) << q << answer.raw;
  }
  EXPECT_EQ(get("/api/v1/samples").body["total"], 300);
}

TEST_F(Catalogue, SingleSampleAndSimilar) {
  const auto sample = first_sample("/api/v1/samples?limit=1&sample_type=loop");
  const std::string id = sample["id"];
  const auto single = get("/api/v1/samples/" + id);
  ASSERT_EQ(single.status, 200);
  EXPECT_EQ(single.body["title"], sample["title"]);
  const auto similar = get("/api/v1/samples/" + id + "/similar?limit=5");
  ASSERT_EQ(similar.status, 200);
  EXPECT_EQ(similar.body["items"].size(), 5u);
  for (const auto& other : similar.body["items"]) EXPECT_NE(other["id"], id);

  EXPECT_EQ(get("/api/v1/samples/00000000-0000-4000-8000-000000000000").body["detail"], "Sample not found");
  EXPECT_EQ(get("/api/v1/samples/nope/similar").status, 404);
}

TEST_F(Catalogue, AutocompleteOffersTagsAndTitles) {
  const auto answer = get("/api/v1/samples/autocomplete?q=dee&limit=5");
  ASSERT_EQ(answer.status, 200);
  ASSERT_FALSE(answer.body["tags"].empty());
  EXPECT_EQ(answer.body["tags"][0]["name"], "Deep");
  const auto titles = get("/api/v1/samples/autocomplete?q=ambient%20pad&limit=3");
  ASSERT_FALSE(titles.body["samples"].empty());
  EXPECT_LE(titles.body["samples"].size(), 3u);
  EXPECT_NE(titles.body["samples"][0]["title"].get<std::string>().find("Ambient_Pad"), std::string::npos);
}

TEST_F(Catalogue, TagsArePagedSearchableAndFetchedInBatches) {
  const auto first = get("/api/v1/tags?limit=5");
  EXPECT_EQ(first.body["limit"], 5);
  EXPECT_EQ(first.body["items"].size(), 5u);
  EXPECT_EQ(first.body["items"][0]["category"], "genre");
  const int total = first.body["total"];
  EXPECT_EQ(get("/api/v1/tags?limit=5&page=" + std::to_string((total + 4) / 5)).body["items"].size(),
            static_cast<std::size_t>(total - (total - 1) / 5 * 5));
  const auto found = get("/api/v1/tags?q=HAT").body["items"];
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["name"], "Hi-Hat");

  const int a = first.body["items"][0]["id"], b = first.body["items"][1]["id"];
  const auto batch = get("/api/v1/tags/batch?ids=" + std::to_string(a) + "&ids=" + std::to_string(b) +
                         "&ids=" + std::to_string(a) + "&ids=999999");
  EXPECT_EQ(batch.body["items"].size(), 2u);
}

TEST_F(Catalogue, PacksArePagedAndCarryTheirCreator) {
  const auto page = get("/api/v1/sample-packs?page=2&limit=5");
  EXPECT_EQ(page.body["items"].size(), 5u);
  EXPECT_EQ(page.body["total_pages"], 3);
  const auto found = get("/api/v1/sample-packs?q=techno");
  ASSERT_EQ(found.body["total"], 1);
  const auto pack = get("/api/v1/sample-packs/" + found.body["items"][0]["id"].get<std::string>());
  ASSERT_EQ(pack.status, 200);
  EXPECT_EQ(pack.body["title"], "Warehouse Techno Tools");
  EXPECT_EQ(pack.body["creator_username"], "artist");
  EXPECT_EQ(pack.body["moderation_status"], "approved");
  EXPECT_EQ(get("/api/v1/sample-packs/unknown").body["detail"], "Pack not found");
}

TEST_F(Catalogue, UnpublishedPacksShowOnlyToStaffAndOwner) {
  const auto moderator = sign_in("moderator");
  const auto admin_view = get("/api/v1/samples?limit=1", sign_in("admin"));
  EXPECT_EQ(admin_view.body["total"], 312);  // administrators see pending, draft and rejected samples too
  std::string pending_id;
  const auto garage = get("/api/v1/samples?limit=100&q=garage", sign_in("admin"));
  for (const auto& sample : garage.body["items"]) {
    pending_id = sample["sample_pack"]["id"];
  }
  ASSERT_FALSE(pending_id.empty());
  EXPECT_EQ(get("/api/v1/sample-packs/" + pending_id).status, 404);
  EXPECT_EQ(get("/api/v1/sample-packs/" + pending_id, sign_in("user")).status, 404);
  EXPECT_EQ(get("/api/v1/sample-packs/" + pending_id, moderator).status, 200);
  EXPECT_EQ(get("/api/v1/sample-packs/" + pending_id, sign_in("artist")).body["moderation_status"], "pending");
}

}  // namespace
}  // namespace vantix::service::testing
