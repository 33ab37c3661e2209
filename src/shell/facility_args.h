#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/reply.h"

namespace vantix::shell {

// Reads a facility call's arguments (one JSON object, camel-case keys); every
// error names the call and the key, e.g. `fs|mkdir: missing argument "path"`.
class FacilityArgs final {
 public:
  FacilityArgs(std::string_view call, const Json& args);

  std::expected<std::string, std::string> string(std::string_view key) const;
  std::expected<std::optional<std::string>, std::string> optional_string(std::string_view key) const;
  std::expected<std::optional<double>, std::string> optional_number(std::string_view key) const;
  // Absent or null gives `fallback`.
  std::expected<bool, std::string> flag(std::string_view key, bool fallback) const;
  std::expected<std::vector<std::string>, std::string> strings(std::string_view key) const;

  const std::string& call() const { return call_; }

 private:
  const Json* find(std::string_view key) const;
  std::string missing(std::string_view key) const;
  std::string wrong_type(std::string_view key, std::string_view type) const;

  std::string call_;
  const Json& args_;
};

}  // namespace vantix::shell
