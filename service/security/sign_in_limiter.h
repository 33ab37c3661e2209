#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vantix::service::security {

// Limits password guessing: failed sign-ins are counted per client address and
// per account in fixed windows. Successes count for nothing, so many people
// behind one address (or one person on many devices) are not locked out by
// signing in at the same moment.
class SignInLimiter final {
 public:
  SignInLimiter(int per_address, int per_account, std::int64_t window_seconds);
  SignInLimiter(const SignInLimiter&) = delete;
  SignInLimiter& operator=(const SignInLimiter&) = delete;

  // Seconds to wait before trying again, or 0 when the attempt may go on.
  std::int64_t admit(const std::string& address, const std::string& account, std::int64_t now);
  void failed(const std::string& address, const std::string& account, std::int64_t now);

 private:
  struct Window {
    std::int64_t started = 0;
    int attempts = 0;
  };
  using Windows = std::unordered_map<std::string, Window>;

  std::int64_t wait_for(const Windows& windows, const std::string& key, int limit, std::int64_t now) const;
  void forget_expired(Windows& windows, std::int64_t now);

  const int per_address_;
  const int per_account_;
  const std::int64_t window_seconds_;
  std::mutex mutex_;  // held only for the map lookups
  Windows by_address_;
  Windows by_account_;
};

}  // namespace vantix::service::security
