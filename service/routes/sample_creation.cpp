/*
 * Turns an uploaded audio object into a sample. A client first gets an address from
 * reply_sample_upload_address and uploads the file, then sends a JSON body that read_new_sample
 * checks and turns into a NewSample for create_sample. create_sample renames the stored file and
 * its object row, then adds the sample, its tags and its processing job in one database
 * transaction. The disk is outside that transaction, so a failed save has to move the file back by
 * hand.
 */
#include "service/routes/sample_creation.h"

#include <array>
#include <utility>

#include "service/db/objects.h"
#include "service/db/samples.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/ids.h"
#include "service/processing/enqueue.h"
#include "service/routes/upload_key.h"
#include "service/storage/object_store.h"
#include "service/storage/signed_address.h"
#include "service/time_text.h"

namespace vantix::service::routes {
namespace {

// Used both to make new upload keys and to check who owns them. The two uses must agree, or owners
// could not use their own uploads.
constexpr char kSamples[] = "samples";
constexpr char kAudioTypes[] = "audio/";
constexpr std::int64_t kMaxAudioBytes = 100 * 1024 * 1024;
constexpr std::size_t kMaxTitleLength = 200;
constexpr std::size_t kMaxIdLength = 64;

// File extensions of the audio types the service takes, by uploaded content type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kExtensions = {{
    {"audio/wav", "wav"},
    {"audio/x-wav", "wav"},
    {"audio/wave", "wav"},
    {"audio/vnd.wave", "wav"},
    {"audio/mpeg", "mp3"},
    {"audio/mp3", "mp3"},
    {"audio/flac", "flac"},
    {"audio/x-flac", "flac"},
    {"audio/ogg", "ogg"},
    {"audio/aiff", "aiff"},
    {"audio/x-aiff", "aiff"},
    {"audio/mp4", "m4a"},
    {"audio/x-m4a", "m4a"},
    {"audio/aac", "aac"},
}};

// Drops parameters before the lookup: "audio/ogg; codecs=opus" becomes "audio/ogg" and yields
// "ogg". Without a semicolon find returns npos and the whole text is kept. The match is exact, so
// letter case counts.
std::optional<std::string_view> extension_of(std::string_view content_type) {
  content_type = content_type.substr(0, content_type.find(';'));
  for (const auto& [type, extension] : kExtensions) {
    if (content_type == type) return extension;
  }
  return std::nullopt;
}

}  // namespace

// Stops at the first bad field and returns its message. It leaves description and tag_ids at their
// defaults, so a caller that accepts them has to fill them in itself.
std::expected<NewSample, std::string> read_new_sample(const nlohmann::json& body) {
  NewSample sample;
  const auto title = http::required_string_field(body, "title", kMaxTitleLength);
  if (!title) return std::unexpected(title.error());
  // The length limit applies to the text before trimming. A title made only of spaces becomes
  // empty here and is refused by the next check.
  sample.title = http::trim(*title);
  if (sample.title.empty()) return std::unexpected("Invalid title");
  const auto file_path = http::required_string_field(body, "file_path", storage::kMaxKeyLength);
  if (!file_path) return std::unexpected(file_path.error());
  sample.upload_key = *file_path;
  const auto sample_type = http::string_field(body, "sample_type", 16);
  if (!sample_type) return std::unexpected(sample_type.error());
  // The outer value tells whether the field was well formed, the inner one whether it was sent.
  // When it is absent, the "loop" default of NewSample stays.
  if (*sample_type) {
    if (**sample_type != "loop" && **sample_type != "one_shot" && **sample_type != "preset") {
      return std::unexpected("Invalid sample_type");
    }
    sample.sample_type = **sample_type;
  }
  const auto detect_key = http::bool_field(body, "detect_key");
  if (!detect_key) return std::unexpected(detect_key.error());
  sample.detect_key = detect_key->value_or(false);
  const auto tag = http::bool_field(body, "tag_with_lite_tagger");
  if (!tag) return std::unexpected(tag.error());
  sample.tag = tag->value_or(false);
  const auto pack_id = http::string_field(body, "lite_tag_pack_id", kMaxIdLength);
  if (!pack_id) return std::unexpected(pack_id.error());
  sample.tag_pack_id = *pack_id;
  const auto threshold = http::number_field(body, "lite_tag_global_thresh", 0, 1);
  if (!threshold) return std::unexpected(threshold.error());
  // Stays empty when not sent; create_sample then uses kDefaultTagThreshold.
  sample.tag_threshold = *threshold;
  return sample;
}

void reply_sample_upload_address(http::Context& ctx, const Request& req, Response& res, const db::UserRow& uploader) {
  reply_upload_address(ctx, req, res, new_upload_key(kSamples, uploader.id), kMaxAudioBytes, kAudioTypes);
}

void create_sample(http::Context& ctx, const Request& req, Response& res, const db::UserRow& owner,
                   const NewSample& input) {
  // Only a fresh upload of the owner's: a key that has its extension already belongs to a sample.
  const bool fresh =
      input.upload_key.find('.') == std::string::npos && is_own_upload(ctx.db, kSamples, owner.id, input.upload_key);
  // A key that is not fresh is never looked up, and it gets the same 422 as a missing object, so
  // the reply does not tell the two apart.
  const auto object = fresh ? db::find_object(ctx.db, input.upload_key) : std::nullopt;
  if (!object) return http::reply_error(res, 422, "Invalid file_path");
  // Uses the type stored with the object, not anything in this request. For audio/mpeg the key "k"
  // becomes "k.mp3".
  const auto extension = extension_of(object->content_type);
  if (!extension) return http::reply_error(res, 422, "Unsupported audio type " + object->content_type);

  // The extension in the key names the format wherever the file goes (downloads, drag-out).
  db::SampleRow sample{.id = new_id(),
                       .title = input.title,
                       .description = input.description,
                       .sample_type = input.sample_type,
                       .file_path = input.upload_key + "." + std::string(*extension),
                       .filename = input.title + "." + std::string(*extension),
                       .processing_status = input.tag ? "processing_metadata_and_tags" : "processing_metadata",
                       .created_at = iso8601(ctx.now())};
  // Opened before the file moves, so that a failure to begin leaves the disk untouched.
  auto transaction = db::Transaction::begin(ctx.db);
  if (!transaction) return http::reply_error(res, 500, "Cannot save the sample");
  if (auto moved = storage::rename_object(ctx.storage_dir, input.upload_key, sample.file_path); !moved) {
    return http::reply_error(res, 500, "Cannot store the sample");
  }
  // The sample is inserted only if the object row could be renamed, so its file_path always names
  // an existing object row.
  const auto seq = db::rename_object(ctx.db, input.upload_key, sample.file_path)
                       ? db::insert_sample(ctx.db, sample, std::nullopt, owner.id)
                       : std::nullopt;
  bool saved = seq.has_value();
  // Once saved is false the right-hand side is skipped, which also keeps an empty seq from being
  // dereferenced.
  for (const auto tag_id : input.tag_ids) saved = saved && db::add_sample_tag(ctx.db, *seq, tag_id).has_value();
  // The job is written through the same connection, so it is committed together with the sample.
  // The commit comes last and runs only if every earlier step succeeded.
  saved = saved &&
          processing::enqueue(ctx.db, {.sample_id = sample.id,
                                       .detect_key = input.detect_key,
                                       .tag = input.tag,
                                       .tag_threshold = input.tag_threshold.value_or(processing::kDefaultTagThreshold),
                                       .tag_pack_id = input.tag_pack_id}) &&
          transaction->commit();
  // Puts the file back under its upload key, where the unchanged object row expects it.
  if (!saved) {
    (void)storage::rename_object(ctx.storage_dir, sample.file_path, input.upload_key);
    return http::reply_error(res, 500, "Cannot save the sample");
  }
  const auto created = db::find_sample(ctx.db, sample.id, owner.id);
  http::reply_json(res, 201, http::Views(ctx, http::request_origin(req), owner).sample(*created));
}

}  // namespace vantix::service::routes
