/*
 * Keeps two tables of failed attempts, one by address and one by account, behind a single mutex.
 * The admit call answers from the stricter table and counts nothing itself; only failed adds to
 * the counts. A window runs from its first failure, and later failures do not extend it.
 */
#include "service/security/sign_in_limiter.h"

#include <algorithm>

namespace vantix::service::security {
namespace {
// Past this many keys, expired windows are dropped so the maps stay small.
constexpr std::size_t kKeysBeforeSweep = 10000;
}  // namespace

SignInLimiter::SignInLimiter(int per_address, int per_account, std::int64_t window_seconds)
    : per_address_(per_address), per_account_(per_account), window_seconds_(window_seconds) {}

std::int64_t SignInLimiter::wait_for(const Windows& windows, const std::string& key, int limit,
                                     std::int64_t now) const {
  const auto it = windows.find(key);
  if (it == windows.end() || now - it->second.started >= window_seconds_ || it->second.attempts < limit) return 0;
  // With a window of 900 seconds started at 1000, a key at its limit that asks at 1300 waits 1000
  // + 900 - 1300 = 600 seconds.
  return std::max<std::int64_t>(1, it->second.started + window_seconds_ - now);
}

void SignInLimiter::forget_expired(Windows& windows, std::int64_t now) {
  if (windows.size() < kKeysBeforeSweep) return;
  std::erase_if(windows, [&](const auto& entry) { return now - entry.second.started >= window_seconds_; });
}

std::int64_t SignInLimiter::admit(const std::string& address, const std::string& account, std::int64_t now) {
  std::lock_guard lock(mutex_);
  forget_expired(by_address_, now);
  forget_expired(by_account_, now);
  return std::max(wait_for(by_address_, address, per_address_, now), wait_for(by_account_, account, per_account_, now));
}

void SignInLimiter::failed(const std::string& address, const std::string& account, std::int64_t now) {
  std::lock_guard lock(mutex_);
  for (auto* windows : {&by_address_, &by_account_}) {
    auto& window = (*windows)[windows == &by_address_ ? address : account];
    // A new key has started at 0, so once now is at least window_seconds its first failure takes
    // the same reset as an expired window.
    if (now - window.started >= window_seconds_) window = {.started = now, .attempts = 0};
    ++window.attempts;
  }
}

}  // namespace vantix::service::security
