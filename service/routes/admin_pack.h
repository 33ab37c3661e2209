#pragma once

#include <optional>
#include <string>

#include "service/db/packs.h"
#include "service/http/context.h"
#include "service/routes/handlers.h"

namespace vantix::service::routes {

// The pack named by the path, or nullopt after answering 404.
std::optional<db::PackRow> admin_pack_of_path(http::Context& ctx, const Request& req, Response& res);

// The pack with every sample in it, in upload order, as administrators see it.
void reply_admin_pack(http::Context& ctx, const Request& req, Response& res, const std::string& pack_id,
                      const std::string& admin_id, int status = 200);

}  // namespace vantix::service::routes
