#pragma once

#include <expected>
#include <string>

#include "service/db/database.h"

namespace vantix::service::db {

// Creates the tables of the whole service interface when they are missing:
// accounts and roles, Telegram, catalogue with moderation, tags, favourites and
// history, statistics events, the job queue and stored objects.
std::expected<void, std::string> create_schema(Database& db);

// True when the catalogue holds no pack yet (a fresh data folder).
bool catalogue_is_empty(Database& db);

}  // namespace vantix::service::db
