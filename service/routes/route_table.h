#pragma once

#include <httplib.h>

#include <cstddef>
#include <string>

#include "service/http/context.h"

namespace vantix::service::routes {

// Registers every REST, storage and development route. Handlers run side by
// side, each on its own database connection, and never let an exception out.
void register_routes(httplib::Server& server, http::Context& ctx);

// The largest request body the route of METHOD PATH accepts: object uploads
// take files, every other route a small JSON document (or nothing).
std::size_t body_limit(const std::string& method, const std::string& path);

}  // namespace vantix::service::routes
