#include "bridge/command_args.h"

namespace vantix::bridge {

CommandArgs::CommandArgs(std::string_view command, const nlohmann::json& args) : command_(command), args_(args) {}

std::expected<void, std::string> CommandArgs::check_object() const {
  if (args_.is_object() || args_.is_null()) return {};
  return std::unexpected(command_ + ": arguments must be a JSON object");
}

std::expected<std::string, std::string> CommandArgs::required_string(std::string_view key) const {
  auto value = optional_string(key);
  if (!value) return std::unexpected(value.error());
  if (!*value) return std::unexpected(command_ + ": missing argument \"" + std::string(key) + "\"");
  return std::move(**value);
}

std::expected<std::optional<std::string>, std::string> CommandArgs::optional_string(std::string_view key) const {
  if (auto checked = check_object(); !checked) return std::unexpected(checked.error());
  if (args_.is_null()) return std::nullopt;
  auto found = args_.find(key);
  if (found == args_.end() || found->is_null()) return std::nullopt;
  if (!found->is_string())
    return std::unexpected(command_ + ": argument \"" + std::string(key) + "\" must be a string");
  return found->get<std::string>();
}

std::expected<std::optional<std::uint64_t>, std::string> CommandArgs::optional_size(std::string_view key) const {
  if (auto checked = check_object(); !checked) return std::unexpected(checked.error());
  if (args_.is_null()) return std::nullopt;
  auto found = args_.find(key);
  if (found == args_.end() || found->is_null()) return std::nullopt;
  if (!found->is_number_unsigned())
    return std::unexpected(command_ + ": argument \"" + std::string(key) + "\" must be a whole number of 0 or more");
  return found->get<std::uint64_t>();
}

}  // namespace vantix::bridge
