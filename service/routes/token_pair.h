#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "service/http/context.h"

namespace vantix::service::routes {

constexpr std::int64_t kRefreshTokenSeconds = 30 * 24 * 3600;

// A fresh access token and a stored (hashed) refresh token for the user, in
// the given refresh family (a new one when empty: a new sign-in).
std::expected<nlohmann::json, std::string> issue_token_pair(http::Context& ctx, const std::string& user_id,
                                                            const std::string& family = {});

}  // namespace vantix::service::routes
