#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

namespace vantix::bridge {

using Json = nlohmann::json;
// What the page's promise resolves with, or the one text it rejects with.
using Result = std::expected<Json, std::string>;

}  // namespace vantix::bridge
