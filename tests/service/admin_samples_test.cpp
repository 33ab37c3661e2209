/*
 * Exercises the administrator's sample routes, from edits, deletion and change of author to
 * creation from an uploaded file. Edits are checked by comparing whole samples before and after,
 * with the signed addresses taken out because they differ between reads. Creation takes three
 * steps that must keep their order: fetch an upload address, store the bytes there, then post the
 * object key. The answer comes back before the audio has been processed, so tests that need the
 * result poll the sample until the worker reaches a final state.
 */
#include <chrono>
#include <thread>

#include "service/seed/audio_encoding.h"
#include "service/seed/synth.h"
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

// Signs in before each test. The helpers read samples with admin_, because one in no pack can't be
// fetched without a token.
class AdminSamples : public ServiceTest {
 protected:
  void SetUp() override { admin_ = sign_in("admin"); }

  // Gives the sample in a form that can be compared whole with an earlier or later read.
  nlohmann::json sample(const std::string& id) { return without_addresses(get("/api/v1/samples/" + id, admin_).body); }

  // Signed addresses change with the hour they are handed out in.
  static nlohmann::json without_addresses(nlohmann::json sample) {
    // The parameter is a copy, so the caller's json keeps its addresses.
    sample.erase("stream_url");
    // A sample in no pack has null here, and erasing a key from null throws in nlohmann::json.
    if (sample["sample_pack"].is_object()) sample["sample_pack"].erase("cover_url");
    return sample;
  }

  // Keeps the order of the answer and is empty when nothing matches, so callers check the size
  // before they use the first id.
  std::vector<int> tag_ids(const std::string& query) {
    std::vector<int> ids;
    const auto answer = get("/api/v1/tags?" + query);
    for (const auto& tag : answer.body["items"]) ids.push_back(tag["id"]);
    return ids;
  }

  // Uploads `bytes` through a fresh administrator upload address; the object key.
  std::string upload(const std::string& bytes, const std::string& token) {
    // The token is needed only to get the address; the PUT that follows goes without one. The type
    // sent is audio/wav whatever the bytes are, which lets tests upload files that are not
    // playable.
    const auto address = send("POST", "/api/v1/admin/samples/upload-url", "", token);
    EXPECT_EQ(address.status, 200) << address.raw;
    EXPECT_EQ(send("PUT", local_path(address.body["upload_url"]), bytes, "", "audio/wav").status, 200);
    return address.body["object_key"];
  }

  // The sample once the processing worker is done with it.
  nlohmann::json processed(const std::string& id) {
    // Polls because the worker runs apart from the requests. After 60 seconds the sample is
    // returned in whatever state it is, so a stuck job fails the caller's check on the status and
    // does not hang the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      const auto answer = get("/api/v1/samples/" + id, admin_);
      const std::string status = answer.body.value("processing_status", "");
      if (status == "ready" || status == "failed" || std::chrono::steady_clock::now() > deadline) return answer.body;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  std::string admin_;
};

TEST_F(AdminSamples, EditWritesEveryFieldAndLeavesOutTheRest) {
  const auto before = first_sample();
  const auto id = before["id"].get<std::string>();
  const auto path = "/api/v1/admin/samples/" + id;
  const auto tags = tag_ids("q=chill");
  // The edit below uses tags[0], and the later check on the tag count relies on exactly one match.
  ASSERT_EQ(tags.size(), 1u);

  // Each value tests a rule: outer spaces go but the underscore stays, a tag listed twice is
  // attached once, a bpm of 0 is a value and not "unknown", and "Bbm" is stored under its sharp
  // name "A#m".
  const nlohmann::json edit = {{"title", "  Night_Drive  "},
                               {"description", "Warm keys"},
                               {"sample_type", "one_shot"},
                               {"tag_ids", {tags[0], tags[0]}},
                               {"bpm", 0},
                               {"key", "Bbm"}};
  const auto changed = send("PATCH", path, edit.dump(), admin_);
  ASSERT_EQ(changed.status, 200) << changed.raw;
  EXPECT_EQ(changed.body["title"], "Night_Drive");
  EXPECT_EQ(changed.body["description"], "Warm keys");
  EXPECT_EQ(changed.body["sample_type"], "one_shot");
  EXPECT_EQ(changed.body["bpm"], 0);
  EXPECT_EQ(changed.body["key"], "A#m");
  ASSERT_EQ(changed.body["tags"].size(), 1u);
  EXPECT_EQ(changed.body["tags"][0]["name"], "Chill");
  // file_path was not in the edit, so it must keep its old value.
  EXPECT_EQ(changed.body["file_path"], before["file_path"]);
  // The answer to the PATCH must equal what a fresh read gives, apart from the signed addresses.
  EXPECT_EQ(sample(id), without_addresses(changed.body));
  // The search text follows the new title and tags.
  EXPECT_EQ(get("/api/v1/samples?q=night%20drive%20chill&limit=5").body["items"][0]["id"], id);

  // Null clears a field, as does an empty description or an empty tag list. The title is left out
  // and so survives, which is the difference between clearing a field and not sending it.
  const auto cleared = send("PATCH", path, R"({"description": "", "bpm": null, "key": null, "tag_ids": []})", admin_);
  ASSERT_EQ(cleared.status, 200) << cleared.raw;
  EXPECT_TRUE(cleared.body["description"].is_null());
  EXPECT_TRUE(cleared.body["bpm"].is_null());
  EXPECT_TRUE(cleared.body["key"].is_null());
  EXPECT_TRUE(cleared.body["tags"].empty());
  EXPECT_EQ(cleared.body["title"], "Night_Drive");

  // Sending tags alone must not reset the sample type set by the first edit.
  const auto only_tags = send("PATCH", path, nlohmann::json{{"tag_ids", tags}}.dump(), admin_);
  EXPECT_EQ(only_tags.body["tags"].size(), 1u);
  EXPECT_EQ(only_tags.body["sample_type"], "one_shot");
}

TEST_F(AdminSamples, BadEditsAreRefusedWholeAndChangeNothing) {
  const auto id = first_sample()["id"].get<std::string>();
  // The snapshot is taken before the first refused edit and compared once after the last.
  const auto before = sample(id);
  const auto path = "/api/v1/admin/samples/" + id;
  struct Case {
    std::string body;
    int status;
    std::string detail;
  };
  // Most rows put the good title "Fine" beside the bad field. If fields were written one by one as
  // they were checked, that title would stick and the comparison at the end would fail. Numbers
  // are not read from strings, so "120" is no valid bpm.
  const std::vector<Case> cases = {
      {R"({"title": "Fine", "sample_type": "drone"})", 422, "Invalid sample_type"},
      {R"({"title": "   "})", 422, "Invalid title"},
      {R"({"title": null})", 422, "Invalid title"},
      {R"({"title": "Fine", "bpm": -1})", 422, "Invalid bpm"},
      {R"({"title": "Fine", "bpm": "120"})", 422, "Invalid bpm"},
      {R"({"title": "Fine", "key": "H"})", 422, "Invalid key"},
      {R"({"title": "Fine", "tag_ids": [999999]})", 422, "Unknown tag in tag_ids"},
      {R"({"title": "Fine", "tag_ids": ["1"]})", 422, "Invalid tag_ids"},
      {R"({"title": "Fine", "tag_ids": 1})", 422, "Invalid tag_ids"},
      {R"({"title": "Fine", "description": 5})", 422, "Invalid description"},
      {"{", 400, "Request body must be a JSON object"},
  };
  for (const auto& c : cases) {
    const auto answer = send("PATCH", path, c.body, admin_);
    EXPECT_EQ(answer.status, c.status) << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.body;
  }
  EXPECT_EQ(sample(id), before);
  // The same body goes with both methods; an unknown id has to give the same 404 for each.
  for (const auto& method : {"PATCH", "DELETE"}) {
    const auto missing = send(method, "/api/v1/admin/samples/no-such-sample", R"({"title": "X"})", admin_);
    EXPECT_EQ(missing.status, 404) << method;
    EXPECT_EQ(missing.body["detail"], "Sample not found") << method;
  }
}

TEST_F(AdminSamples, DeleteRemovesTheSampleEverywhere) {
  // A newly made user has no other favourites, so the total of 0 further down can only mean that
  // this one is gone.
  const auto user = new_user_token("fan");
  const auto id = first_sample()["id"].get<std::string>();
  ASSERT_EQ(send("POST", "/api/v1/samples/" + id + "/favorite", "", user).status, 204);
  // Counted after the favourite and just before the deletion, so that the total must fall by
  // exactly one.
  const auto total = get("/api/v1/samples?limit=1", admin_).body["total"].get<int>();

  ASSERT_EQ(send("DELETE", "/api/v1/admin/samples/" + id, "", admin_).status, 204);
  EXPECT_EQ(get("/api/v1/samples/" + id, admin_).status, 404);
  EXPECT_EQ(get("/api/v1/samples?limit=1", admin_).body["total"], total - 1);
  EXPECT_EQ(get("/api/v1/users/me/favorites", user).body["total"], 0);
  // Deleting again gives 404, not a second success.
  EXPECT_EQ(send("DELETE", "/api/v1/admin/samples/" + id, "", admin_).status, 404);
}

TEST_F(AdminSamples, AuthorChangeGivesTheSampleToAnotherUser) {
  const auto id = first_sample()["id"].get<std::string>();
  const auto path = "/api/v1/admin/samples/" + id + "/author";
  // The new author must be an existing user, so the id is read from a signed-in account and not
  // made up.
  const auto partner = get("/api/v1/users/me", sign_in("partner")).body["id"].get<std::string>();
  const auto moved = send("PATCH", path, nlohmann::json{{"user_id", partner}}.dump(), admin_);
  ASSERT_EQ(moved.status, 200) << moved.raw;
  EXPECT_EQ(moved.body["id"], id);
  struct Case {
    std::string body;
    std::string detail;
  };
  // The three ways to get the id wrong have their own messages: a string that matches no user, no
  // field at all, and a value that is not a string.
  for (const auto& c : std::vector<Case>{{R"({"user_id": "nobody"})", "Unknown user_id"},
                                         {R"({})", "Missing user_id"},
                                         {R"({"user_id": 7})", "Invalid user_id"}}) {
    const auto answer = send("PATCH", path, c.body, admin_);
    EXPECT_EQ(answer.status, 422) << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.body;
  }
}

TEST_F(AdminSamples, CreatedSamplesGoThroughTheProcessingQueue) {
  const auto tags = tag_ids("q=trap");
  // The clip is made 1.5 seconds long, which is the duration the worker is expected to report
  // later. The body is kept in a variable because it is posted twice, and the second time must
  // fail on the used file.
  const auto body = nlohmann::json{{"title", " Admin_Pad "},
                                   {"description", " Soft pad "},
                                   {"file_path", upload(seed::encode_wav(seed::pad_chord({57, 60, 64}, 1.5)), admin_)},
                                   {"sample_type", "one_shot"},
                                   {"tag_ids", tags},
                                   {"detect_key", true},
                                   {"tag_with_lite_tagger", false},
                                   {"lite_tag_global_thresh", 0.35}};
  const auto created = send("POST", "/api/v1/admin/samples", body.dump(), admin_);
  ASSERT_EQ(created.status, 201) << created.raw;
  EXPECT_EQ(created.body["title"], "Admin_Pad");
  EXPECT_EQ(created.body["description"], "Soft pad");
  EXPECT_EQ(created.body["sample_type"], "one_shot");
  // The creation answers before the worker is done, so this status comes from the answer itself
  // and not from a later read.
  EXPECT_EQ(created.body["processing_status"], "processing_metadata");
  EXPECT_TRUE(created.body["sample_pack"].is_null());
  ASSERT_EQ(created.body["tags"].size(), 1u);
  EXPECT_EQ(created.body["tags"][0]["id"], tags[0]);
  // Used once: the same upload makes no second sample.
  EXPECT_EQ(send("POST", "/api/v1/admin/samples", body.dump(), admin_).body["detail"], "Invalid file_path");

  // From here on the values come from the worker, so they can be checked only after the wait.
  const auto done = processed(created.body["id"]);
  EXPECT_EQ(done["processing_status"], "ready") << done.dump();
  // Allows 0.05 seconds either way, so 1.45 to 1.55 passes.
  EXPECT_NEAR(done["duration_seconds"].get<double>(), 1.5, 0.05);
  EXPECT_FALSE(done["waveform_peaks"].empty());
  // Even a processed sample stays hidden from callers without a token while it is in no pack.
  EXPECT_EQ(get("/api/v1/samples/" + created.body["id"].get<std::string>()).status, 404);
}

TEST_F(AdminSamples, ACreatedSampleThatDoesNotDecodeShowsWhy) {
  // A plain PCM WAV header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for
  // the data chunk's header. Cutting there leaves a file with no audio after it.
  const auto header_only = seed::encode_wav(seed::Signal{}).substr(0, 44);
  const auto created =
      send("POST", "/api/v1/admin/samples",
           nlohmann::json{{"title", "Empty"}, {"file_path", upload(header_only, admin_)}}.dump(), admin_);
  // Creation does not decode the file, so it succeeds with no error set. The fault is found by the
  // worker, which then stores the reason on the sample.
  ASSERT_EQ(created.status, 201) << created.raw;
  EXPECT_TRUE(created.body["processing_error"].is_null());
  const auto done = processed(created.body["id"]);
  EXPECT_EQ(done["processing_status"], "failed");
  EXPECT_EQ(done["processing_error"], "The file holds no audio");
}

TEST_F(AdminSamples, BadCreationsAreRefusedAndMakeNothing) {
  // Called on the spot to get the key of a file the artist uploaded. It captures nothing, so the
  // helpers it calls must work without the fixture object.
  const auto artist_key = [] {
    const auto artist = sign_in("artist");
    const auto address = send("POST", "/api/v1/me/samples/upload-url", "", artist);
    EXPECT_EQ(send("PUT", local_path(address.body["upload_url"]), "RIFF", "", "audio/wav").status, 200);
    return address.body["object_key"].get<std::string>();
  }();
  // Four bytes are enough, as these requests are refused before anything would be decoded.
  const auto key = upload("RIFF", admin_);
  // Asks the server anew at each call, so the same lambda gives the count before and after.
  const auto total = [&] { return get("/api/v1/samples?limit=1", admin_).body["total"]; };
  const auto before = total();
  struct Case {
    nlohmann::json body;
    int status;
    std::string detail;
  };
  // The outermost braces make the Case, the next ones the JSON object and the inner ones its
  // pairs. Apart from the rows about the file itself, each uses the administrator's own upload, so
  // the field named in the message is the only thing wrong. An unknown pack gives 404, while bad
  // values give 422.
  const std::vector<Case> cases = {
      {{{"file_path", key}}, 422, "Missing title"},
      {{{"title", "  "}, {"file_path", key}}, 422, "Invalid title"},
      {{{"title", "x"}}, 422, "Missing file_path"},
      {{{"title", "x"}, {"file_path", key}, {"sample_type", "drone"}}, 422, "Invalid sample_type"},
      {{{"title", "x"}, {"file_path", key}, {"tag_ids", {999999}}}, 422, "Unknown tag in tag_ids"},
      {{{"title", "x"}, {"file_path", key}, {"tag_ids", "trap"}}, 422, "Invalid tag_ids"},
      {{{"title", "x"}, {"file_path", key}, {"description", 5}}, 422, "Invalid description"},
      {{{"title", "x"}, {"file_path", key}, {"lite_tag_global_thresh", 1.5}}, 422, "Invalid lite_tag_global_thresh"},
      {{{"title", "x"}, {"file_path", key}, {"lite_tag_pack_id", "missing"}}, 404, "Pack not found"},
      // Another user's upload, or a key outside any upload folder, is not the administrator's to use.
      {{{"title", "x"}, {"file_path", artist_key}}, 422, "Invalid file_path"},
      {{{"title", "x"}, {"file_path", "../vantix.db"}}, 422, "Invalid file_path"},
  };
  for (const auto& c : cases) {
    const auto answer = send("POST", "/api/v1/admin/samples", c.body.dump(), admin_);
    EXPECT_EQ(answer.status, c.status) << c.body;
    EXPECT_EQ(answer.body["detail"], c.detail) << c.body;
  }
  // One count after all the refusals covers every row, since a sample made by any of them would
  // raise it.
  EXPECT_EQ(total(), before);
}

}  // namespace
}  // namespace vantix::service::testing
