#include "service/http/cors.h"

#include <algorithm>

namespace vantix::service::http {
namespace {
constexpr char kAllowedMethods[] = "GET, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr char kAllowedHeaders[] = "Authorization, Content-Type, Range";
// Retry-After tells the UI how long a busy sign-in asks it to wait.
constexpr char kExposedHeaders[] = "Content-Length, Content-Range, Content-Disposition, Accept-Ranges, Retry-After";
constexpr char kPreflightMaxAge[] = "600";
}  // namespace

void install_cors(httplib::Server& server, const std::vector<std::string>& allowed_origins) {
  auto allowed = [allowed_origins](const httplib::Request& req) {
    const auto origin = req.get_header_value("Origin");
    return !origin.empty() &&
           std::find(allowed_origins.begin(), allowed_origins.end(), origin) != allowed_origins.end();
  };
  server.set_post_routing_handler([allowed](const httplib::Request& req, httplib::Response& res) {
    // On every answer: a cover cached from an <img> (sent without Origin) must not
    // answer the app's fetch of the same address without the header below.
    res.set_header("Vary", "Origin");
    if (!allowed(req)) return;
    res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));
    res.set_header("Access-Control-Expose-Headers", kExposedHeaders);
  });
  server.Options(".*", [allowed](const httplib::Request& req, httplib::Response& res) {
    res.status = 204;
    if (!allowed(req)) return;
    res.set_header("Access-Control-Allow-Methods", kAllowedMethods);
    res.set_header("Access-Control-Allow-Headers", kAllowedHeaders);
    res.set_header("Access-Control-Max-Age", kPreflightMaxAge);
  });
}

}  // namespace vantix::service::http
