/*
 * Fills in JSON, error and empty responses, and derives the base of absolute addresses from a
 * request.
 */
#include "service/http/reply.h"

namespace vantix::service::http {

void reply_json(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  // The replace handler substitutes U+FFFD for invalid UTF-8, on which the default strict handler
  // would throw.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void reply_error(httplib::Response& res, int status, const nlohmann::json& detail) {
  reply_json(res, status, {{"detail", detail}});
}

void reply_no_content(httplib::Response& res) {
  res.status = 204;
  res.body.clear();
}

std::string request_origin(const httplib::Request& req) {
  std::string host = req.get_header_value("Host");
  // Without a Host header, the local end of the connection stands in.
  if (host.empty()) host = req.local_addr + ":" + std::to_string(req.local_port);
  return "http://" + host;
}

}  // namespace vantix::service::http
