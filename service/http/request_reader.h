#pragma once

#include <httplib.h>

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vantix::service::http {

// Readers of request input. Each error is the `detail` text of a 4xx answer.

// The text without leading and trailing white space.
std::string trim(const std::string& text);

// The body as a JSON object ("Request body must be a JSON object").
std::expected<nlohmann::json, std::string> json_object_body(const httplib::Request& req);

// A string field; missing and null give nullopt. Too long or of another type: "Invalid <field>".
std::expected<std::optional<std::string>, std::string> string_field(const nlohmann::json& body, const char* field,
                                                                    std::size_t max_length);
std::expected<std::string, std::string> required_string_field(const nlohmann::json& body, const char* field,
                                                              std::size_t max_length);

// A boolean field; missing and null give nullopt, another type "Invalid <field>".
std::expected<std::optional<bool>, std::string> bool_field(const nlohmann::json& body, const char* field);
// A number field within bounds; missing and null give nullopt, anything else "Invalid <field>".
std::expected<std::optional<double>, std::string> number_field(const nlohmann::json& body, const char* field,
                                                               double min, double max);

// An integer query parameter within bounds; missing gives nullopt, anything else "Invalid <name>".
std::expected<std::optional<std::int64_t>, std::string> int_param(const httplib::Request& req, const char* name,
                                                                  std::int64_t min, std::int64_t max);
// A number query parameter within bounds; missing gives nullopt, anything else "Invalid <name>".
std::expected<std::optional<double>, std::string> number_param(const httplib::Request& req, const char* name,
                                                               double min, double max);
// Every value of a repeated integer parameter.
std::expected<std::vector<std::int64_t>, std::string> int_list_param(const httplib::Request& req, const char* name,
                                                                     std::size_t max_count);
// A text query parameter, trimmed; empty gives nullopt.
std::expected<std::optional<std::string>, std::string> text_param(const httplib::Request& req, const char* name,
                                                                  std::size_t max_length);

struct PageRequest {
  std::int64_t page = 1;
  std::int64_t limit = 20;
  std::int64_t offset() const { return (page - 1) * limit; }
};
std::expected<PageRequest, std::string> page_params(const httplib::Request& req, std::int64_t default_limit = 20);

// The envelope fields shared by every paged answer.
nlohmann::json page_envelope(const PageRequest& page, std::int64_t total, nlohmann::json items);

}  // namespace vantix::service::http
