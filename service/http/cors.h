#pragma once

#include <httplib.h>

#include <string>
#include <vector>

namespace vantix::service::http {

// Lets pages of the allowed origins call the service (preflight included) and
// read the headers that downloads and seeking need.
void install_cors(httplib::Server& server, const std::vector<std::string>& allowed_origins);

}  // namespace vantix::service::http
