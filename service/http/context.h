#pragma once

#include <chrono>
#include <cstdint>

#include "service/db/database.h"
#include "service/options.h"
#include "service/security/sign_in_limiter.h"
#include "service/security/signer.h"

namespace vantix::service::http {

// What every route handler works with.
struct Context {
  db::Database& db;
  const security::Signer& signer;
  const Options& options;
  std::string storage_dir;
  security::SignInLimiter& sign_in_limiter;

  static std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace vantix::service::http
