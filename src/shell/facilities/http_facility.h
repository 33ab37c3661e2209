#pragma once

#include <span>
#include <string_view>

#include "shell/channel/result.h"

namespace vantix::shell::facilities {

// fetch, fetch_send, fetch_read_body, fetch_cancel, fetch_cancel_body.
std::span<const std::string_view> http_operations();

// The page's HTTP client is registered with no address in its scope: every
// request is refused (the page has fetch() for the API).
Result refuse_http(std::string_view operation, const Json& args);

}  // namespace vantix::shell::facilities
