#pragma once

#include <optional>
#include <string>

#include "service/db/tags.h"
#include "service/http/context.h"
#include "service/routes/handlers.h"

namespace vantix::service::routes {

// The tag whose id is the path text, or nullopt after answering 404.
std::optional<db::TagRow> tag_of_path(http::Context& ctx, const std::string& text, Response& res);

}  // namespace vantix::service::routes
