/*
 * Declares the lookup and the upsert of a user's partnership settings, with the two-field row they
 * share.
 */
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "service/db/database.h"

namespace vantix::service::db {

struct PartnershipRow {
  std::optional<std::string> telegram_channel_url;
  std::optional<std::string> logo_path;
};

// The partner's settings; empty ones when never saved.
PartnershipRow find_partnership(Database& db, const std::string& user_id);
// Writes both fields; to change one, pass the other's current value too.
std::expected<void, std::string> save_partnership(Database& db, const std::string& user_id, const PartnershipRow& row,
                                                  const std::string& updated_at);

}  // namespace vantix::service::db
