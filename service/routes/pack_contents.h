#pragma once

#include <cstdint>
#include <vector>

#include "service/db/packs.h"
#include "service/db/users.h"
#include "service/http/context.h"
#include "service/routes/handlers.h"

// What authors' and administrators' routes share about a pack's samples and
// tags, once the caller has found a pack they may change. Each answers any
// refusal itself.
namespace vantix::service::routes {

// Moves the samples named by the body's `sample_ids` into the pack; false once
// a refusal is answered. An author (`author` set) may only move their own
// samples, and none out of a pack that is waiting for or past moderation; an
// administrator moves any.
bool attach_samples_of_body(http::Context& ctx, const Request& req, Response& res, const db::PackRow& pack,
                            const db::UserRow* author);

// Adds or removes the tag named by the path's second part, and answers.
void add_tag_of_path(http::Context& ctx, const Request& req, Response& res, const db::PackRow& pack);
void remove_tag_of_path(http::Context& ctx, const Request& req, Response& res, const db::PackRow& pack);

// Reads `global_thresh`, queues the tagger over the samples (all or none) and
// answers 202.
void recalculate_tags(http::Context& ctx, const Request& req, Response& res, const db::PackRow& pack,
                      const std::vector<std::int64_t>& sample_seqs);

}  // namespace vantix::service::routes
