/*
 * Runs audio through the processing queue of a live service and checks the measurements that come
 * back. Grooves with a known tempo and chord are synthesised, encoded and uploaded, then a sample
 * is created and queued, and the tests poll its record until it is ready or failed. Some tests
 * write the sample and its job straight to the database, while the author's test uses the HTTP
 * routes. The rest covers undecodable files and jobs left over from before a restart.
 */
#include <chrono>
#include <random>
#include <thread>

#include "service/db/jobs.h"
#include "service/db/samples.h"
#include "service/ids.h"
#include "service/processing/enqueue.h"
#include "service/security/signer.h"
#include "service/seed/audio_encoding.h"
#include "service/seed/synth.h"
#include "service/storage/signed_address.h"
#include "service/time_text.h"
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

// An upper bound on waiting, not a delay: polling stops as soon as a final state is seen. Past the
// deadline the last answer is returned, so the test's own checks fail instead of the run hanging.
constexpr auto kProcessingDeadline = std::chrono::minutes(2);

// Bars of a drum loop at `bpm` under one sustained chord.
seed::Signal groove(double bpm, const std::vector<int>& chord, int bars) {
  // The fixed seed makes the drums come out the same on each run, so a measured tempo or key does
  // not vary between runs.
  std::mt19937 rng(7);
  seed::Signal drums;
  for (int i = 0; i < bars; ++i) {
    const auto bar = seed::drum_loop(bpm, rng);
    drums.insert(drums.end(), bar.begin(), bar.end());
  }
  // The chord's length in seconds is derived from the number of drum samples, so both parts cover
  // the same time.
  auto mix = seed::pad_chord(chord, static_cast<double>(drums.size()) / seed::kSampleRate);
  // Rounding can leave the two signals a little different in length, so mixing stops at the end of
  // the shorter one.
  for (std::size_t i = 0; i < mix.size() && i < drums.size(); ++i) mix[i] = 0.5f * mix[i] + 0.5f * drums[i];
  seed::normalize(mix);
  return mix;
}

// The same signal at twice the rate on two channels: a 44.1 kHz stereo file.
seed::Signal stereo_at_double_rate(const seed::Signal& mono) {
  seed::Signal out;
  // Each input sample becomes two frames of two channels, which makes four values.
  out.reserve(mono.size() * 4);
  for (std::size_t i = 0; i < mono.size(); ++i) {
    // The last sample has no successor and serves as its own.
    const float next = i + 1 < mono.size() ? mono[i + 1] : mono[i];
    // The inserted frame lies halfway to the next sample, and the second channel is a slightly
    // quieter copy. Input 0.2, 0.4 becomes 0.2, 0.18, 0.3, 0.27, 0.4, 0.36, 0.4, 0.36.
    for (const float v : {mono[i], 0.5f * (mono[i] + next)}) {
      out.push_back(v);
      out.push_back(0.9f * v);
    }
  }
  return out;
}

// Helpers that do the work of the upload and create routes without signing in: upload stores the
// bytes, create_sample adds the row and its job, and processed waits for the outcome.
class Processing : public ServiceTest {
 protected:
  // Loads the signing key from the service's own data folder, so the service accepts addresses
  // signed here.
  static security::Signer signer() { return *security::Signer::load_or_create(service_->data_dir().string()); }

  // Stores the bytes through a pre-signed upload address, as a client would.
  static std::string upload(const std::string& bytes, const std::string& content_type) {
    // A random key for each upload keeps files of different tests from overwriting one another.
    const auto key = "samples/test/" + security::random_hex(8);
    const auto address = storage::upload_address(signer(), "", key, 4000000000, 64 * 1024 * 1024, "audio/");
    auto client = service_->client();
    const auto put = client.Put(address.c_str(), bytes, content_type.c_str());
    EXPECT_TRUE(put && put->status == 200) << (put ? put->body : "no answer");
    return key;
  }

  // Takes the database as an argument so that it also works on a connection opened during a
  // restart. The row starts as "ready", a state that processed() takes as final, so the polling
  // depends on enqueue moving the sample out of it.
  static std::string add_sample(db::Database& db, const std::string& key, const char* sample_type) {
    const auto id = new_id();
    EXPECT_TRUE(db::insert_sample(db,
                                  {.id = id,
                                   .title = "Test_" + id.substr(0, 8),
                                   .sample_type = sample_type,
                                   .file_path = key,
                                   .processing_status = "ready",
                                   .created_at = iso8601(1800000000)},
                                  std::nullopt, std::nullopt));
    return id;
  }

  // Creates a sample of an uploaded file and queues it, as the create routes do.
  static std::string create_sample(const std::string& key, const char* sample_type = "loop") {
    auto& db = service_->app().database();
    const auto id = add_sample(db, key, sample_type);
    EXPECT_TRUE(processing::enqueue(db, {.sample_id = id, .detect_key = true, .tag = true}));
    return id;
  }

  // The sample as an administrator sees it once processing has ended.
  static nlohmann::json processed(const std::string& id, const std::string& token) {
    const auto deadline = std::chrono::steady_clock::now() + kProcessingDeadline;
    for (;;) {
      const auto answer = get("/api/v1/samples/" + id, token);
      // An answer without the field counts as an empty status, which keeps the loop polling.
      const std::string status = answer.body.value("processing_status", "");
      if (status == "ready" || status == "failed" || std::chrono::steady_clock::now() > deadline) return answer.body;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
};

TEST_F(Processing, UploadedFilesBecomeReadyWithTheirMeasurements) {
  struct Case {
    const char* name;
    double bpm;
    std::vector<int> chord;
    const char* key;
    int bars;
  };
  // The chords are MIDI note numbers: 57, 60, 64 are A, C and E, hence Am, and 54, 57, 61 are F
  // sharp, A and C sharp, hence F#m.
  const Case cases[] = {
      {"wav", 120, {57, 60, 64}, "Am", 5},
      {"mp3", 140, {60, 64, 67}, "C", 6},
      {"flac", 96, {54, 57, 61}, "F#m", 4},
  };
  const auto admin = sign_in("admin");
  std::vector<std::pair<const Case*, std::string>> created;
  double wav_seconds = 0;
  // All the samples are created before the first one is waited for, so their jobs can be in the
  // queue together.
  for (const auto& c : cases) {
    const auto signal = groove(c.bpm, c.chord, c.bars);
    std::string bytes, type = std::string("audio/") + c.name;
    // The name is a plain character pointer; wrapping one side in std::string compares the text
    // instead of the addresses.
    if (c.name == std::string("wav")) {
      // Only the WAV case is stereo at twice the synthesis rate, so it also covers input that
      // differs in rate and channel count. Its tempo, key and duration must come out as for the
      // mono signal.
      bytes = seed::encode_wav(stereo_at_double_rate(signal), 2 * seed::kSampleRate, 2);
      wav_seconds = static_cast<double>(signal.size()) / seed::kSampleRate;
    } else {
      bytes = c.name == std::string("mp3") ? *seed::encode_mp3(signal) : *seed::encode_flac(signal);
      if (c.name == std::string("mp3")) type = "audio/mpeg";
    }
    // The stored pointer stays valid because the array of cases outlives the list.
    created.emplace_back(&c, create_sample(upload(bytes, type)));
  }
  for (const auto& [c, id] : created) {
    const auto sample = processed(id, admin);
    SCOPED_TRACE(c->name);
    EXPECT_EQ(sample["processing_status"], "ready") << sample.dump();
    EXPECT_TRUE(sample["processing_error"].is_null()) << sample.dump();
    ASSERT_TRUE(sample["bpm"].is_number()) << sample.dump();
    EXPECT_NEAR(sample["bpm"].get<double>(), c->bpm, 2.0);
    EXPECT_EQ(sample["key"], c->key);
    // Four beats to a bar: 5 bars at 120 bpm last 5 * 4 * 60 / 120 = 10 seconds, and 6 bars at 140
    // bpm about 10.29.
    const double seconds = c->bars * 4 * 60.0 / c->bpm;
    // MP3 frames pad the start and the end a little.
    EXPECT_NEAR(sample["duration_seconds"].get<double>(), seconds, 0.1);
    ASSERT_EQ(sample["waveform_peaks"].size(), 128u);
    double loudest = 0;
    for (const auto& p : sample["waveform_peaks"]) loudest = std::max(loudest, p.get<double>());
    // The groove was normalised before encoding, so peaks that all stay low would mean that the
    // waveform was measured or scaled wrongly.
    EXPECT_GT(loudest, 0.5);
    bool tagged_loop = false;
    for (const auto& tag : sample["tags"]) tagged_loop |= tag["name"] == "Loop";
    EXPECT_TRUE(tagged_loop) << sample["tags"].dump();
  }
  // Checks the synthesis itself: five bars at 120 bpm must really be 10 seconds long, or the
  // durations above would be compared with a wrong expectation.
  EXPECT_NEAR(wav_seconds, 5 * 4 * 60.0 / 120, 0.01);
}

TEST_F(Processing, AnAuthorsCreatedSampleIsProcessedAndARecalculationRequeuesThePack) {
  const auto artist = sign_in("artist");
  const auto address = send("POST", "/api/v1/me/samples/upload-url", "", artist);
  ASSERT_EQ(address.status, 200) << address.raw;
  const auto wav = seed::encode_wav(groove(110, {57, 60, 64}, 4));
  // The token is empty here: the signed address alone has to be enough for the upload.
  ASSERT_EQ(send("PUT", local_path(address.body["upload_url"]), wav, "", "audio/wav").status, 200);
  const nlohmann::json body = {{"title", "Groove"},
                               {"file_path", address.body["object_key"]},
                               {"sample_type", "loop"},
                               {"detect_key", true},
                               {"tag_with_lite_tagger", true}};
  const auto created = send("POST", "/api/v1/me/samples", body.dump(), artist);
  ASSERT_EQ(created.status, 201) << created.raw;
  const std::string id = created.body["id"];
  const auto admin = sign_in("admin");
  auto sample = processed(id, admin);
  EXPECT_EQ(sample["processing_status"], "ready") << sample.dump();
  EXPECT_NEAR(sample["bpm"].get<double>(), 110, 2.0);
  EXPECT_EQ(sample["key"], "Am");

  const auto pack = send("POST", "/api/v1/me/packs", R"({"title": "Recalculated"})", artist);
  ASSERT_EQ(pack.status, 201) << pack.raw;
  const auto pack_path = "/api/v1/me/packs/" + pack.body["id"].get<std::string>();
  // The pack holds exactly this one sample, which is why recalculating it should add one finished
  // job.
  ASSERT_EQ(send("POST", pack_path + "/samples", nlohmann::json{{"sample_ids", {id}}}.dump(), artist).status, 200);
  // Jobs finished once the queue has emptied.
  auto& db = service_->app().database();
  // Returns the number of completed jobs once nothing is queued or running, or whatever the count
  // is when the deadline passes.
  const auto completed_when_idle = [&db] {
    const auto deadline = std::chrono::steady_clock::now() + kProcessingDeadline;
    for (;;) {
      const auto counts = db::count_jobs(db);
      if ((counts.queued == 0 && counts.running == 0) || std::chrono::steady_clock::now() > deadline) {
        return counts.complete;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  };
  // Taken only when the queue is idle. A job still running at this moment would finish later and
  // be counted as part of the recalculation.
  const auto before = completed_when_idle();
  ASSERT_EQ(send("POST", pack_path + "/tags/recalculate?global_thresh=0.2", "", artist).status, 202);
  EXPECT_EQ(completed_when_idle(), before + 1);
  sample = processed(id, admin);
  EXPECT_EQ(sample["processing_status"], "ready") << sample.dump();
  EXPECT_EQ(sample["key"], "Am");
}

TEST_F(Processing, FilesThatDoNotDecodeEndFailedWithTheirReason) {
  const auto wav = seed::encode_wav(groove(120, {57, 60, 64}, 1));
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason_start;
  };
  // A 44-byte WAV header without samples decodes but holds no audio, whereas 30 bytes end inside
  // the header and do not decode at all. Where a reason ends in a colon, the decoder's own text
  // may follow, so only the start is compared.
  const Case cases[] = {
      {"not audio", std::string(4000, 'x'), "The file is not audio that can be decoded: "},
      {"header only", wav.substr(0, 44), "The file holds no audio"},
      {"cut short", wav.substr(0, 30), "The file is not audio that can be decoded: "},
  };
  const auto admin = sign_in("admin");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto id = create_sample(upload(c.bytes, "audio/wav"));
    const auto sample = processed(id, admin);
    EXPECT_EQ(sample["processing_status"], "failed");
    // The reason reaches the sample's record, where the pages show it.
    ASSERT_TRUE(sample["processing_error"].is_string()) << sample.dump();
    EXPECT_TRUE(sample["processing_error"].get<std::string>().starts_with(c.reason_start)) << sample.dump();
    auto& db = service_->app().database();
    const auto reason = db::sample_job_error(db, id);
    ASSERT_TRUE(reason);
    // The sample's record and its job must give the same reason, word for word.
    EXPECT_EQ(sample["processing_error"], *reason);
  }
  const auto stats = get("/api/v1/admin/stats/worker", admin);
  EXPECT_GE(stats.body["failed"].get<int>(), 2) << stats.raw;
}

TEST_F(Processing, ARestartResumesQueuedAndInterruptedJobs) {
  const auto key = upload(seed::encode_flac(groove(128, {62, 65, 69}, 4)).value(), "audio/flac");
  std::vector<std::string> ids;
  // Samples and jobs are written directly to the database during the restart, so no running worker
  // can take them before the service comes up again.
  service_->restart([&](const std::filesystem::path& data_dir) {
    auto db = db::Database::open((data_dir / "vantix.db").string());
    ASSERT_TRUE(db);
    for (int i = 0; i < 2; ++i) {
      ids.push_back(add_sample(**db, key, "loop"));
      ASSERT_TRUE(processing::enqueue(**db, {.sample_id = ids.back(), .detect_key = true}));
    }
    // The first one was in hand when the service stopped.
    ASSERT_TRUE(db::claim_next_job(**db, {processing::kProcessSampleFunction}, iso8601(1800000000)));
  });
  const auto admin = sign_in("admin");
  // The first job was already claimed and the second still waiting. Both have to finish, so a
  // start must take up claimed jobs as well as queued ones.
  for (const auto& id : ids) {
    const auto sample = processed(id, admin);
    EXPECT_EQ(sample["processing_status"], "ready") << sample.dump();
    EXPECT_EQ(sample["key"], "Dm");
    EXPECT_NEAR(sample["bpm"].get<double>(), 128, 2.0);
  }
}

}  // namespace
}  // namespace vantix::service::testing
