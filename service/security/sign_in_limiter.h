#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vantix::service::security {

// Limits password guessing: sign-in attempts are counted per client address
// and per account in fixed windows; a successful sign-in takes its attempt back,
// so only failures (and attempts still running) use up the allowance.
class SignInLimiter final {
 public:
  SignInLimiter(int per_address, int per_account, std::int64_t window_seconds);
  SignInLimiter(const SignInLimiter&) = delete;
  SignInLimiter& operator=(const SignInLimiter&) = delete;

  // Seconds to wait before trying again, or 0 when the attempt may go on
  // (it is then counted against both keys).
  std::int64_t admit(const std::string& address, const std::string& account, std::int64_t now);
  void succeeded(const std::string& address, const std::string& account);

 private:
  struct Window {
    std::int64_t started = 0;
    int attempts = 0;
  };
  using Windows = std::unordered_map<std::string, Window>;

  std::int64_t wait_for(Windows& windows, const std::string& key, int limit, std::int64_t now);
  void forget_expired(Windows& windows, std::int64_t now);

  const int per_address_;
  const int per_account_;
  const std::int64_t window_seconds_;
  std::mutex mutex_;  // held only for the map lookups
  Windows by_address_;
  Windows by_account_;
};

}  // namespace vantix::service::security
