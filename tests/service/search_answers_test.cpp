/*
 * Runs a fixed list of searches against the seeded service and holds each reduced answer against a
 * JSON file. All answers are first gathered into one object keyed by the query's name. An
 * environment variable then decides whether that object is written to the file or compared with
 * it. The favourite is set before the first query, so it is part of the recorded state.
 */
#include <cstdlib>
#include <fstream>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

// The catalogue's answers on the demo data, recorded once and compared after
// every change to how searches run: faster must not mean different. Signed
// addresses and random identifiers differ per seed, so each answer is reduced
// to what a person sees: titles, packs, tags, counts and the order of it all.
// VANTIX_RECORD_SEARCH_ANSWERS=1 records the file anew.
class SearchAnswers : public ServiceTest {};

const std::filesystem::path kRecorded = std::filesystem::path(VANTIX_SERVICE_TEST_DIR) / "search_answers.json";

// Keeps the order of the tags, so a mere reordering counts as a difference.
nlohmann::json names(const nlohmann::json& tags) {
  auto out = nlohmann::json::array();
  for (const auto& tag : tags) out.push_back(tag["name"]);
  return out;
}

// A sample may have no pack; looking up a title in a null value would throw, so the pack is
// recorded as null.
nlohmann::json seen(const nlohmann::json& sample) {
  return {{"title", sample["title"]},
          {"pack", sample["sample_pack"].is_null() ? nlohmann::json() : sample["sample_pack"]["title"]},
          {"bpm", sample["bpm"]},
          {"key", sample["key"]},
          {"sample_type", sample["sample_type"]},
          {"tags", names(sample["tags"])},
          {"is_favorite", sample["is_favorite"]}};
}

nlohmann::json seen_list(const nlohmann::json& answer) {
  auto items = nlohmann::json::array();
  for (const auto& sample : answer["items"]) items.push_back(seen(sample));
  return {{"items", items},
          {"page", answer["page"]},
          {"total", answer["total"]},
          {"total_pages", answer["total_pages"]},
          {"suggested_tags", names(answer["suggested_tags"])}};
}

// Looks ids up by name at run time so that no id is fixed in the queries. It needs the suite's
// service running, and the name goes into the URL unescaped, so it must hold no spaces or reserved
// characters.
std::string tag_id(const std::string& name) {
  return std::to_string(ServiceTest::get("/api/v1/tags?limit=1&q=" + name).body["items"][0]["id"].get<int>());
}

TEST_F(SearchAnswers, StayAsRecorded) {
  const auto pack = get("/api/v1/sample-packs?q=deep%20house").body["items"][0]["id"].get<std::string>();
  const auto admin = sign_in("admin");
  const auto user = new_user_token("searcher");
  // The favourite is the first result for "kick", so the "signed in" query, which asks for the
  // same word with this user's token, has it on its first page. The anonymous "title word" query
  // runs the same search without a user.
  const auto favourite = get("/api/v1/samples?q=kick&limit=1").body["items"][0]["id"].get<std::string>();
  ASSERT_EQ(send("POST", "/api/v1/samples/" + favourite + "/favorite", "", user).status, 204);

  struct Query {
    std::string name;
    std::string path;
    std::string token;
  };
  const std::string list = "/api/v1/samples?";
  // Each name is the key of its answer in the recorded file, so names must be unique, and a new or
  // renamed query needs the file recorded anew before it can be compared.
  const std::vector<Query> queries = {
      {"everything", list, ""},
      {"second page", list + "page=2&limit=7", ""},
      {"past the end", list + "page=999", ""},
      {"title word", list + "q=kick", ""},
      {"two words", list + "q=dark%20pad", ""},
      {"title and tag", list + "q=bass%20loop", ""},
      {"text second page", list + "q=loop&page=2&limit=5", ""},
      {"text past the end", list + "q=loop&page=999", ""},
      {"nothing", list + "q=zzzzqqq", ""},
      {"prefix", list + "q=pia", ""},
      {"one tag", list + "tags=" + tag_id("Trap"), ""},
      {"two tags", list + "tags=" + tag_id("House") + "&tags=" + tag_id("Bass"), ""},
      {"tempo", list + "bpm_min=120&bpm_max=130", ""},
      {"key", list + "key=Am", ""},
      {"one-shots", list + "sample_type=one_shot&limit=50", ""},
      {"pack", list + "pack_id=" + pack, ""},
      {"everything at once", list + "q=loop&tags=" + tag_id("House") + "&bpm_min=100&bpm_max=140&sample_type=loop", ""},
      {"signed in", list + "q=kick", user},
      {"administrator", list + "limit=50", admin},
      {"administrator text", list + "q=a", admin},
      {"autocomplete", "/api/v1/samples/autocomplete?q=dee", ""},
      {"autocomplete short", "/api/v1/samples/autocomplete?q=b&limit=3", ""},
  };
  nlohmann::json answers = nlohmann::json::object();
  for (const auto& query : queries) {
    const auto answer = get(query.path, query.token);
    // Stops the test at the first failed request, so an error answer never reaches the recorded
    // file.
    ASSERT_EQ(answer.status, 200) << query.name << answer.raw;
    // Autocomplete answers hold tags and samples but no paging fields, so they are reduced
    // separately.
    if (query.path.find("autocomplete") != std::string::npos) {
      auto titles = nlohmann::json::array();
      for (const auto& s : answer.body["samples"]) titles.push_back(s["title"]);
      answers[query.name] = {{"tags", names(answer.body["tags"])}, {"samples", titles}};
    } else {
      answers[query.name] = seen_list(answer.body);
    }
  }
  // Only the variable's presence counts, so even a value of 0 records. The skip ends the test
  // here, because comparing with a file just written would prove nothing.
  if (std::getenv("VANTIX_RECORD_SEARCH_ANSWERS")) {
    std::ofstream(kRecorded) << answers.dump(1) << "\n";
    GTEST_SKIP() << "recorded " << kRecorded;
  }
  std::ifstream in(kRecorded);
  ASSERT_TRUE(in) << kRecorded;
  const auto recorded = nlohmann::json::parse(in);
  for (const auto& query : queries) {
    EXPECT_EQ(answers[query.name], recorded[query.name]) << query.name;
  }
}

}  // namespace
}  // namespace vantix::service::testing
