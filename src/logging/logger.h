#pragma once

#include <spdlog/spdlog.h>

#include <memory>

namespace vantix::logging {

// The core logs through the spdlog logger of this name; until the host
// registers one (spdlog::register_logger), records go nowhere.
inline constexpr const char* kLoggerName = "vantix";

template <typename... Args>
void info(spdlog::format_string_t<Args...> format, Args&&... args) {
  if (auto logger = spdlog::get(kLoggerName)) logger->info(format, std::forward<Args>(args)...);
}

}  // namespace vantix::logging
