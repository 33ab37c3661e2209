#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "service/db/packs.h"
#include "service/db/users.h"
#include "service/http/context.h"

namespace vantix::service::routes {

constexpr char kCovers[] = "covers";

// Applies the pack fields present in `body` (title, description, Telegram
// channel, cover path) to `pack`; the error is the 422 text. A new cover must
// be an upload of `uploader`'s own.
std::expected<void, std::string> apply_pack_fields(http::Context& ctx, const db::UserRow& uploader,
                                                   const nlohmann::json& body, db::PackRow& pack);

}  // namespace vantix::service::routes
