#pragma once

#include <expected>
#include <optional>
#include <string>

#include "service/db/database.h"

namespace vantix::service::db {

// Small named settings stored as text (JSON where they hold a record).
std::optional<std::string> find_setting(Database& db, const std::string& name);
std::expected<void, std::string> store_setting(Database& db, const std::string& name, const std::string& value);

}  // namespace vantix::service::db
