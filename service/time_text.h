#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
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

// Unix seconds of a UTC date "YYYY-MM-DD" or date-time "YYYY-MM-DDTHH:MM:SS" (optionally ending in "Z");
// nullopt for anything else.
inline std::optional<std::int64_t> parse_utc(const std::string& text) {
  std::tm parts{};
  int consumed = 0;
  if (text.size() == 10) {
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &consumed) != 3) {
      return std::nullopt;
    }
  } else if (text.size() == 19 || (text.size() == 20 && text.back() == 'Z')) {
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6) {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  if (consumed != 10 && consumed != 19) return std::nullopt;
  const std::tm given = parts;
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  const std::time_t seconds = timegm(&parts);
  // timegm() normalises 2026-02-30 into March; such dates are refused instead.
  if (parts.tm_year != given.tm_year - 1900 || parts.tm_mon != given.tm_mon - 1 || parts.tm_mday != given.tm_mday ||
      parts.tm_hour != given.tm_hour || parts.tm_min != given.tm_min || parts.tm_sec != given.tm_sec) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(seconds);
}

}  // namespace vantix::service
