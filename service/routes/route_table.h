#pragma once

#include <httplib.h>

#include "service/http/context.h"

namespace vantix::service::routes {

// Registers every REST, storage and development route. Handlers run one at a
// time against the database, and never let an exception out.
void register_routes(httplib::Server& server, http::Context& ctx);

}  // namespace vantix::service::routes
