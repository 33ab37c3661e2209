#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "service/db/packs.h"
#include "service/db/tags.h"
#include "service/db/users.h"
#include "service/http/context.h"

// What authors' and administrators' routes share about a pack's samples and tags.
namespace vantix::service::routes {

// An error answer: its status and its `detail` text.
using Refusal = std::pair<int, std::string>;

// The samples named by the `sample_ids` array, to be put into `pack`. An
// author (`author` set) may only move their own samples, and none out of a
// pack that is waiting for or past moderation; an administrator moves any.
std::expected<std::vector<std::int64_t>, Refusal> samples_to_attach(http::Context& ctx, const db::PackRow& pack,
                                                                    const nlohmann::json& ids,
                                                                    const db::UserRow* author);

// The tag whose id is the path text, if it exists.
std::optional<db::TagRow> tag_of_path(http::Context& ctx, const std::string& text);

// Queues the tagger over the samples, all or none; the error is the 500 text.
std::expected<void, std::string> queue_tag_recalculation(http::Context& ctx, const db::PackRow& pack,
                                                         const std::vector<std::int64_t>& sample_seqs,
                                                         double threshold);

}  // namespace vantix::service::routes
