#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "service/db/users.h"
#include "service/http/context.h"
#include "service/routes/handlers.h"

// Making a sample of an uploaded audio file: what authors and administrators share.
namespace vantix::service::routes {

struct NewSample {
  std::string title;
  std::string upload_key;
  std::string sample_type = "loop";
  std::optional<std::string> description;
  std::vector<std::int64_t> tag_ids;
  bool detect_key = false;
  bool tag = false;
  std::optional<std::string> tag_pack_id;
  std::optional<double> tag_threshold;
};

// The fields every creator sends; the error is the 422 text.
std::expected<NewSample, std::string> read_new_sample(const nlohmann::json& body);

// A PUT address for an audio file in `uploader`'s folder.
void reply_sample_upload_address(http::Context& ctx, const Request& req, Response& res, const db::UserRow& uploader);

// Makes `input` a sample of `owner`'s, in no pack, queued for processing, and
// answers 201 with it. Only a fresh upload of `owner`'s own is taken.
void create_sample(http::Context& ctx, const Request& req, Response& res, const db::UserRow& owner,
                   const NewSample& input);

}  // namespace vantix::service::routes
