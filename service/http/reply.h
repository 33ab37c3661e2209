#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace vantix::service::http {

void reply_json(httplib::Response& res, int status, const nlohmann::json& body);
// Error answers carry `detail`, a text or a record.
void reply_error(httplib::Response& res, int status, const nlohmann::json& detail);
void reply_no_content(httplib::Response& res);

// The scheme, host and port the request was addressed to, for absolute addresses in answers.
std::string request_origin(const httplib::Request& req);

}  // namespace vantix::service::http
