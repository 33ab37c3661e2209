#pragma once

#include <expected>
#include <functional>
#include <string>

#include "service/db/database.h"

namespace vantix::service::db {

// Creates the tables of the whole service interface when they are missing:
// accounts and roles, Telegram, catalogue with moderation, tags, favourites and
// history, statistics events, the job queue and stored objects.
std::expected<void, std::string> create_schema(Database& db);

// Runs `load` in one transaction with the full-text index left alone while
// samples and their tags go in, then indexes every sample added at once: a
// bulk load spends one index write per sample instead of one per tag.
std::expected<void, std::string> load_samples_in_bulk(Database& db,
                                                      const std::function<std::expected<void, std::string>()>& load);

// True when the catalogue holds no pack yet (a fresh data folder).
bool catalogue_is_empty(Database& db);

}  // namespace vantix::service::db
