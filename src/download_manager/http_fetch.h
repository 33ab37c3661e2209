#pragma once

#include <expected>
#include <stop_token>
#include <string>

namespace vantix::download_manager {

// GETs `url` (http and https only, redirects followed, no time limit, no
// cookies or credentials) and returns the whole body. Errors: "fetch failed: ",
// "HTTP <code> <reason>" or "read bytes failed: " with the detail.
std::expected<std::string, std::string> fetch_body(const std::string& url, std::stop_token stop);

}  // namespace vantix::download_manager
