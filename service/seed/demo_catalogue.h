#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "service/db/database.h"

namespace vantix::service::seed {

constexpr char kDemoPasswordVariable[] = "VANTIX_DEMO_PASSWORD";
constexpr char kDefaultDemoPassword[] = "vantix-demo";
constexpr char kDemoEmailDomain[] = "@vantix.local";
constexpr const char* kDemoRoles[] = {"user", "artist", "moderator", "partner", "admin"};

// The demo password: the setting VANTIX_DEMO_PASSWORD, else the default.
std::string demo_password();

// Fills an empty database and storage folder with the demo accounts, Telegram
// channels and accounts, tags, packs with covers, and samples with real audio.
std::expected<void, std::string> seed_demo_catalogue(db::Database& db, const std::filesystem::path& storage_dir,
                                                     const std::string& password);

}  // namespace vantix::service::seed
