#pragma once

#include <httplib.h>

#include <string>

namespace vantix::service {

// Serves the web build at "/", falling back to index.html for addresses of
// the UI's history-mode router (anything outside /api/ without a file).
bool mount_web_root(httplib::Server& server, const std::string& web_root);

}  // namespace vantix::service
