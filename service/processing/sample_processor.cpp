/*
 * Carries a queued job from its payload to stored results. process_sample reads the sample's id
 * and calls run, which finds the file, decodes and analyses it and stores the measurements, then
 * calls store_tags if the job asks for tags. The status moves along with these writes. An error
 * from a step of run ends the job and comes back to process_sample, which marks the sample as
 * failed.
 */
#include "service/processing/sample_processor.h"

#include "service/db/sample_processing.h"
#include "service/db/samples.h"
#include "service/processing/analysis.h"
#include "service/processing/enqueue.h"
#include "service/processing/processing_status.h"
#include "service/storage/object_store.h"

namespace vantix::service::processing {
namespace {

// Adds the tags under one transaction, committed after the last guess. A guess exactly at the
// threshold is kept.
std::expected<void, std::string> store_tags(db::Database& db, std::int64_t sample_seq, const SoundFacts& facts,
                                            double threshold) {
  auto transaction = db::Transaction::begin(db);
  if (!transaction) return std::unexpected(transaction.error());
  for (const auto& guess : guess_tags(facts)) {
    if (guess.confidence < threshold) continue;
    // Tags the administrators removed from the vocabulary are not brought back.
    const auto tag_id = db::find_tag_id(db, guess.name);
    if (!tag_id) continue;
    if (auto ok = db::add_sample_tag(db, sample_seq, *tag_id); !ok) return ok;
  }
  return transaction->commit();
}

std::expected<void, std::string> run(db::Database& db, const std::filesystem::path& storage_dir,
                                     const std::string& sample_id, const nlohmann::json& payload) {
  const auto source = db::find_sample_source(db, sample_id);
  if (!source) return std::unexpected("Sample not found");
  // Tested before object_path builds a path, so a key that fails never reaches the file system.
  if (!storage::is_valid_key(source->file_path)) return std::unexpected("The sample names no stored file");
  const auto path = storage::object_path(storage_dir, source->file_path);
  if (!std::filesystem::is_regular_file(path)) return std::unexpected("The uploaded file is missing");
  const auto audio = decode_audio_file(path);
  if (!audio) return std::unexpected(audio.error());

  const bool tag = payload.value("tag", false);
  const auto analysis = analyse(*audio, source->sample_type, payload.value("detect_key", false));
  // Without tagging this is the last write, so it sets kReady itself; otherwise the sample stays
  // at kTags until store_tags has succeeded.
  if (auto ok = db::store_measurements(db, source->seq,
                                       {.duration_seconds = analysis.duration_seconds,
                                        .peaks = analysis.peaks,
                                        .bpm = analysis.bpm,
                                        .key = analysis.key},
                                       tag ? kTags : kReady);
      !ok) {
    return ok;
  }
  if (!tag) return {};
  // Confidences run from 0 to 1, so the threshold is held to that range: 1.7 counts as 1.
  const double threshold = std::clamp(payload.value("tag_threshold", kDefaultTagThreshold), 0.0, 1.0);
  if (auto ok = store_tags(db, source->seq, analysis.facts, threshold); !ok) return ok;
  return db::set_processing_status(db, sample_id, kReady);
}

}  // namespace

std::expected<void, std::string> process_sample(db::Database& db, const std::filesystem::path& storage_dir,
                                                const nlohmann::json& payload) {
  const std::string sample_id = payload.value("sample_id", "");
  auto result = run(db, storage_dir, sample_id, payload);
  // The outcome of this write is dropped so that the caller gets the error that stopped the job.
  if (!result) (void)db::set_processing_status(db, sample_id, kFailed);
  return result;
}

}  // namespace vantix::service::processing
