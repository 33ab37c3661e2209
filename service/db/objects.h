/*
 * Declares the rows that describe stored objects, looked up by key, and the calls that write, find
 * and rename them.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "service/db/database.h"

namespace vantix::service::db {

struct ObjectRow {
  std::string key;
  std::string content_type;
  std::int64_t size = 0;
  // Unset is stored as NULL, for an object without an owner.
  std::optional<std::string> owner_id;
  std::string created_at;
};

std::expected<void, std::string> put_object(Database& db, const ObjectRow& object);
std::optional<ObjectRow> find_object(Database& db, const std::string& key);
std::expected<void, std::string> rename_object(Database& db, const std::string& from, const std::string& to);

}  // namespace vantix::service::db
