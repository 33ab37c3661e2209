#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vantix::bridge {

// Reads a command's camel-case arguments; every error names the command and
// the key.
class CommandArgs final {
 public:
  CommandArgs(std::string_view command, const nlohmann::json& args);

  // The arguments themselves must be a JSON object (null counts as empty).
  std::expected<void, std::string> check_object() const;
  std::expected<std::string, std::string> required_string(std::string_view key) const;
  // Absent or null gives std::nullopt.
  std::expected<std::optional<std::string>, std::string> optional_string(std::string_view key) const;
  // A whole number of zero or more; absent or null gives std::nullopt.
  std::expected<std::optional<std::uint64_t>, std::string> optional_size(std::string_view key) const;

 private:
  std::string command_;
  const nlohmann::json& args_;
};

}  // namespace vantix::bridge
