#pragma once

#include <optional>
#include <string>

#include "service/http/context.h"
#include "service/routes/handlers.h"

namespace vantix::service::routes {

// The id of the existing user the body's `user_id` names, who is to own a
// sample or a pack; nullopt after answering 400 or 422.
std::optional<std::string> new_owner_of_body(http::Context& ctx, const Request& req, Response& res);

}  // namespace vantix::service::routes
