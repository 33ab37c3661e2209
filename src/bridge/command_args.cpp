/*
 * Turns a call's JSON arguments into typed C++ values, or into an error text for the page. The
 * typed readers go through find(), which checks the overall shape first and reports an absent key
 * and a null one alike as a null pointer. The reader then decides what absence means: an error,
 * std::nullopt or a fallback. Values are not converted between JSON types, so the string "5" does
 * not pass as a number.
 */
#include "bridge/command_args.h"

namespace vantix::bridge {

// args_ is a reference, so the JSON must outlive this object; the call name is copied.
CommandArgs::CommandArgs(std::string_view call, const Json& args) : call_(call), args_(args) {}

std::expected<void, std::string> CommandArgs::check_object() const {
  if (args_.is_object() || args_.is_null()) return {};
  return std::unexpected(call_ + ": arguments must be a JSON object");
}

// Has three outcomes: an error when the arguments are no object, nullptr for no value, or a
// pointer into the caller's JSON, valid only while that JSON stays unchanged.
std::expected<const Json*, std::string> CommandArgs::find(std::string_view key) const {
  if (auto checked = check_object(); !checked) return std::unexpected(checked.error());
  if (args_.is_null()) return nullptr;
  auto found = args_.find(key);
  return found == args_.end() || found->is_null() ? nullptr : &*found;
}

std::string CommandArgs::missing(std::string_view key) const {
  return call_ + ": missing argument \"" + std::string(key) + "\"";
}

std::string CommandArgs::wrong_type(std::string_view key, std::string_view type) const {
  return call_ + ": argument \"" + std::string(key) + "\" must be " + std::string(type);
}

// Builds on optional_string() so that the type check stays in one place; an empty string counts as
// present.
std::expected<std::string, std::string> CommandArgs::required_string(std::string_view key) const {
  auto value = optional_string(key);
  if (!value) return std::unexpected(value.error());
  if (!*value) return std::unexpected(missing(key));
  return std::move(**value);
}

std::expected<std::optional<std::string>, std::string> CommandArgs::optional_string(std::string_view key) const {
  auto value = find(key);
  if (!value) return std::unexpected(value.error());
  if (*value == nullptr) return std::nullopt;
  if (!(*value)->is_string()) return std::unexpected(wrong_type(key, "a string"));
  return (*value)->get<std::string>();
}

std::expected<std::optional<std::uint64_t>, std::string> CommandArgs::optional_size(std::string_view key) const {
  auto value = find(key);
  if (!value) return std::unexpected(value.error());
  if (*value == nullptr) return std::nullopt;
  // nlohmann's parser stores non-negative integers as unsigned, so a parsed 120 passes while -1,
  // 120.0 and "120" are refused.
  if (!(*value)->is_number_unsigned()) return std::unexpected(wrong_type(key, "a whole number of 0 or more"));
  return (*value)->get<std::uint64_t>();
}

std::expected<std::optional<double>, std::string> CommandArgs::optional_number(std::string_view key) const {
  auto value = find(key);
  if (!value) return std::unexpected(value.error());
  if (*value == nullptr) return std::nullopt;
  if (!(*value)->is_number()) return std::unexpected(wrong_type(key, "a number"));
  return (*value)->get<double>();
}

std::expected<bool, std::string> CommandArgs::flag(std::string_view key, bool fallback) const {
  auto value = find(key);
  if (!value) return std::unexpected(value.error());
  if (*value == nullptr) return fallback;
  if (!(*value)->is_boolean()) return std::unexpected(wrong_type(key, "a boolean"));
  return (*value)->get<bool>();
}

std::expected<std::vector<std::string>, std::string> CommandArgs::strings(std::string_view key) const {
  auto value = find(key);
  if (!value) return std::unexpected(value.error());
  if (*value == nullptr) return std::unexpected(missing(key));
  if (!(*value)->is_array()) return std::unexpected(wrong_type(key, "an array of strings"));
  std::vector<std::string> out;
  for (const auto& item : **value) {
    // One wrong element fails the whole list; an empty array is accepted and gives an empty
    // vector.
    if (!item.is_string()) return std::unexpected(wrong_type(key, "an array of strings"));
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace vantix::bridge
