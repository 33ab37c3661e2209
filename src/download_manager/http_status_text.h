#pragma once

#include <string>

namespace vantix::download_manager {

// "HTTP 404 Not Found": the code and its standard reason phrase; just
// "HTTP 599" for a code without one.
std::string http_status_text(long status);

}  // namespace vantix::download_manager
