#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/result.h"

namespace vantix::bridge {

// Reads the camel-case arguments of a native command or a facility call; every
// error names the call and the key, e.g. `fs|mkdir: missing argument "path"`.
class CommandArgs final {
 public:
  CommandArgs(std::string_view call, const Json& args);

  // The arguments themselves must be a JSON object (null counts as empty).
  std::expected<void, std::string> check_object() const;
  std::expected<std::string, std::string> required_string(std::string_view key) const;
  // Absent or null gives std::nullopt.
  std::expected<std::optional<std::string>, std::string> optional_string(std::string_view key) const;
  // A whole number of zero or more; absent or null gives std::nullopt.
  std::expected<std::optional<std::uint64_t>, std::string> optional_size(std::string_view key) const;
  // Absent or null gives std::nullopt.
  std::expected<std::optional<double>, std::string> optional_number(std::string_view key) const;
  // Absent or null gives `fallback`.
  std::expected<bool, std::string> flag(std::string_view key, bool fallback) const;
  std::expected<std::vector<std::string>, std::string> strings(std::string_view key) const;

  const std::string& call() const { return call_; }

 private:
  // The key's value, or nullptr when it is absent or null.
  std::expected<const Json*, std::string> find(std::string_view key) const;
  std::string missing(std::string_view key) const;
  std::string wrong_type(std::string_view key, std::string_view type) const;

  std::string call_;
  const Json& args_;
};

}  // namespace vantix::bridge
