#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace vantix::service {

// Seconds since the epoch, UTC. The service reads the time through one, so that a test can move it.
using Clock = std::function<std::int64_t()>;

inline std::int64_t system_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace vantix::service
