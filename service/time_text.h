#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace vantix::service {

// UTC date-time text such as "2026-12-16T09:00:00Z".
inline std::string iso8601(std::int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace vantix::service
