#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "service/db/samples.h"
#include "service/db/users.h"
#include "service/http/caller.h"
#include "service/http/context.h"

namespace vantix::service::http {

// Why the caller may not have the audio of a sample whose pack is gated by a
// Telegram channel (the `detail` record of a 403), or nullopt when they may.
// Downloads and stream addresses follow this one rule.
std::optional<nlohmann::json> channel_gate_refusal(Context& ctx, const db::SampleRow& sample,
                                                   const std::optional<db::UserRow>& caller);

}  // namespace vantix::service::http
