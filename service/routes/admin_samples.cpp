/*
 * Serves the administrators' requests to create, edit, delete and reassign samples. An edit starts
 * from the stored row, and each field present in the body replaces its value after a check, so the
 * handler gets either a complete edit or one error text and writes nothing on error. Creation
 * reads its common fields through read_new_sample, adds the description and tags, which are
 * checked here, and leaves the rest, reply included, to create_sample.
 */
#include <set>

#include "service/db/packs.h"
#include "service/db/sample_edits.h"
#include "service/db/samples.h"
#include "service/db/tags.h"
#include "service/db/users.h"
#include "service/http/caller.h"
#include "service/http/reply.h"
#include "service/http/request_reader.h"
#include "service/http/views.h"
#include "service/musical_key.h"
#include "service/routes/handlers.h"
#include "service/routes/new_owner.h"
#include "service/routes/sample_creation.h"

namespace vantix::service::routes {
namespace {

constexpr std::size_t kMaxTitleLength = 200;
constexpr std::size_t kMaxDescriptionLength = 5000;
constexpr std::size_t kMaxTagIds = 100;
// Bounds what an administrator may enter, and is separate from the constant of the same name in
// the processing namespace, which is 180.
constexpr double kMaxBpm = 1000;

bool is_sample_type(const std::string& value) { return value == "loop" || value == "one_shot" || value == "preset"; }

// Known, distinct tag ids from a JSON array; null gives an empty list.
std::expected<std::vector<std::int64_t>, std::string> tag_ids_of(http::Context& ctx, const nlohmann::json& value) {
  if (value.is_null()) return std::vector<std::int64_t>{};
  // The limit counts entries before duplicates are dropped, so 101 copies of one id are refused.
  if (!value.is_array() || value.size() > kMaxTagIds) return std::unexpected("Invalid tag_ids");
  // The set drops duplicates and sorts: [7, 3, 7] becomes 3, 7.
  std::set<std::int64_t> ids;
  for (const auto& id : value) {
    if (!id.is_number_integer()) return std::unexpected("Invalid tag_ids");
    ids.insert(id.get<std::int64_t>());
  }
  std::vector<std::int64_t> unique(ids.begin(), ids.end());
  // Comparing counts works only because the ids are distinct: if 3 is known and 7 isn't, one row
  // comes back for two ids and the request is refused.
  if (db::tags_by_ids(ctx.db, unique).size() != unique.size()) return std::unexpected("Unknown tag in tag_ids");
  return unique;
}

// The edit that the body makes to `sample`; fields left out keep their values.
std::expected<db::SampleEdit, std::string> edit_of(http::Context& ctx, const nlohmann::json& body,
                                                   const db::SampleRow& sample) {
  // Starts as a copy of the row, so a field that the body omits is written back unchanged. tag_ids
  // has no such copy: nullopt stands for left out, an empty list for no tags.
  db::SampleEdit edit{.title = sample.title,
                      .description = sample.description,
                      .sample_type = sample.sample_type,
                      .bpm = sample.bpm,
                      .key = sample.key,
                      .tag_ids = std::nullopt};
  if (body.contains("title")) {
    const auto title = http::string_field(body, "title", kMaxTitleLength);
    // Unlike the description, a title can't be cleared: null and blank text are refused.
    if (!title || !*title || http::trim(**title).empty()) return std::unexpected("Invalid title");
    edit.title = http::trim(**title);
  }
  if (body.contains("description")) {
    const auto description = http::string_field(body, "description", kMaxDescriptionLength);
    if (!description) return std::unexpected(description.error());
    edit.description = *description ? std::optional(http::trim(**description)) : std::nullopt;
    // Blank text ends up as no description, the same as null.
    if (edit.description && edit.description->empty()) edit.description.reset();
  }
  if (body.contains("sample_type")) {
    const auto type = http::string_field(body, "sample_type", 16);
    if (!type || !*type || !is_sample_type(**type)) return std::unexpected("Invalid sample_type");
    edit.sample_type = **type;
  }
  if (const auto it = body.find("bpm"); it != body.end()) {
    // The type tests come first because get<double> throws on a value that isn't a number. Both 0
    // and 1000 are accepted, 1000.5 isn't, and null clears the tempo.
    if (!it->is_null() && (!it->is_number() || it->get<double>() < 0 || it->get<double>() > kMaxBpm)) {
      return std::unexpected("Invalid bpm");
    }
    edit.bpm = it->is_null() ? std::nullopt : std::optional(it->get<double>());
  }
  if (body.contains("key")) {
    const auto key = http::string_field(body, "key", 8);
    if (!key) return std::unexpected("Invalid key");
    // Cleared first, so null or blank text removes the key; other text must be something
    // normalize_key accepts, or the edit is refused.
    edit.key.reset();
    if (*key && !http::trim(**key).empty()) {
      edit.key = normalize_key(http::trim(**key));
      if (!edit.key) return std::unexpected("Invalid key");
    }
  }
  if (const auto it = body.find("tag_ids"); it != body.end()) {
    auto ids = tag_ids_of(ctx, *it);
    if (!ids) return std::unexpected(ids.error());
    edit.tag_ids = std::move(*ids);
  }
  return edit;
}

std::optional<db::SampleRow> sample_of_path(http::Context& ctx, const Request& req, Response& res,
                                            const db::UserRow& admin) {
  auto sample = db::find_sample(ctx.db, req.matches[1], admin.id);
  if (!sample) http::reply_error(res, 404, "Sample not found");
  return sample;
}

// admin must hold a value, since its id is used for the lookup. The sample is read again by id so
// that the reply shows the saved edit or owner and not the row from before it.
void reply_sample(http::Context& ctx, const Request& req, Response& res, const std::string& id,
                  const std::optional<db::UserRow>& admin) {
  http::reply_json(res, 200,
                   http::Views(ctx, http::request_origin(req), admin).sample(*db::find_sample(ctx.db, id, admin->id)));
}

}  // namespace

void admin_sample_upload_url(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  reply_sample_upload_address(ctx, req, res, *admin);
}

void admin_create_sample(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  auto input = read_new_sample(*body);
  if (!input) return http::reply_error(res, 422, input.error());
  const auto description = http::string_field(*body, "description", kMaxDescriptionLength);
  if (!description) return http::reply_error(res, 422, description.error());
  // Blank text leaves the description unset, which matches how an edit treats it.
  if (*description && !http::trim(**description).empty()) input->description = http::trim(**description);
  if (const auto it = body->find("tag_ids"); it != body->end()) {
    auto ids = tag_ids_of(ctx, *it);
    if (!ids) return http::reply_error(res, 422, ids.error());
    input->tag_ids = std::move(*ids);
  }
  // Checked before create_sample, so that an unknown pack is answered with 404 before creation
  // begins.
  if (input->tag_pack_id && !db::find_pack(ctx.db, *input->tag_pack_id)) {
    return http::reply_error(res, 404, "Pack not found");
  }
  create_sample(ctx, req, res, *admin, *input);
}

void admin_update_sample(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  const auto sample = sample_of_path(ctx, req, res, *admin);
  if (!sample) return;
  const auto body = http::json_object_body(req);
  if (!body) return http::reply_error(res, 400, body.error());
  const auto edit = edit_of(ctx, *body, *sample);
  if (!edit) return http::reply_error(res, 422, edit.error());
  if (!db::edit_sample(ctx.db, sample->seq, *edit)) return http::reply_error(res, 500, "Cannot save the sample");
  reply_sample(ctx, req, res, sample->id, admin);
}

void admin_delete_sample(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  const auto sample = sample_of_path(ctx, req, res, *admin);
  if (!sample) return;
  if (!db::delete_sample(ctx.db, sample->seq)) return http::reply_error(res, 500, "Cannot delete the sample");
  http::reply_no_content(res);
}

void admin_change_sample_author(http::Context& ctx, const Request& req, Response& res) {
  const auto admin = http::require_admin(ctx, req, res);
  if (!admin) return;
  const auto sample = sample_of_path(ctx, req, res, *admin);
  if (!sample) return;
  // An empty result means that the request has been answered already, so there is nothing more to
  // send.
  const auto user_id = new_owner_of_body(ctx, req, res);
  if (!user_id) return;
  if (!db::set_sample_owner(ctx.db, sample->seq, *user_id))
    return http::reply_error(res, 500, "Cannot save the sample");
  reply_sample(ctx, req, res, sample->id, admin);
}

}  // namespace vantix::service::routes
