#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "service/db/database.h"

namespace vantix::service::db {

// The pack goes; its samples stay, out of any pack, for an administrator to attach or delete.
std::expected<void, std::string> delete_pack(Database& db, std::int64_t pack_seq);
// The pack and every sample in it become the user's.
std::expected<void, std::string> set_pack_owner(Database& db, std::int64_t pack_seq, const std::string& owner_id);

}  // namespace vantix::service::db
