#pragma once

#include <string_view>

#include "shell/reply.h"

namespace vantix::shell::facilities {

// The page's HTTP client is registered with no address in its scope: every
// request is refused (the page has fetch() for the API).
Reply refuse_http(std::string_view operation, const Json& args);

}  // namespace vantix::shell::facilities
