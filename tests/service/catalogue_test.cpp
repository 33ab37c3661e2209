/*
 * Reads the public catalogue over HTTP as a visitor without a token. The first test checks the
 * demo data the service starts with: totals, paging, the fields of the samples on the first page,
 * and the spread of sample types, file formats and tag categories. The second sends malformed
 * query parameters and expects each to be refused by name.
 */
#include <set>

#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class Catalogue : public ServiceTest {};

TEST_F(Catalogue, DemoCatalogueHasPacksSamplesAndTagsOfEveryCategory) {
  // 300 samples at 100 a page make 3 pages. Only the first page is looped over, so it alone must
  // contain all the sample types and extensions expected below.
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
    // Without a dot rfind gives npos, and npos + 1 wraps to 0. The whole path would then enter the
    // set and fail the comparison.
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

TEST_F(Catalogue, BadParametersAreRefusedWithDetail) {
  // The limit of twenty-three nines fits no 64-bit integer and must be refused, not wrapped or
  // cut. A limit of 101 is one more than the 100 used above.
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
    // The detail is compared as well as the status, so that a refusal on account of some other
    // parameter does not pass.
    EXPECT_EQ(answer.body["detail"], detail) << path;
  }
}

}  // namespace
}  // namespace vantix::service::testing
