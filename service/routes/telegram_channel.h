#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantix::service::routes {

// A channel given as "@name" or as its public link (t.me/name), as "@name"; nullopt for anything else.
inline std::optional<std::string> normalize_channel(std::string_view text) {
  std::string_view name;
  if (text.starts_with('@')) {
    name = text.substr(1);
  } else {
    for (std::string_view prefix : {"https://t.me/", "http://t.me/", "t.me/"}) {
      if (text.starts_with(prefix)) {
        name = text.substr(prefix.size());
        break;
      }
    }
  }
  if (name.ends_with('/')) name.remove_suffix(1);
  if (name.empty() || name.size() > 64) return std::nullopt;
  if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
    return std::nullopt;
  return "@" + std::string(name);
}

}  // namespace vantix::service::routes
