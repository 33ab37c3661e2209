/*
 * Typed readers over the JSON arguments of one call. They all look a key up through find and
 * return either the value or an error text, so bad input never has to throw.
 */
#include "shell/facility_args.h"

namespace vantix::shell {

// Copies the call name but keeps only a reference to the arguments, which must outlive this
// object.
FacilityArgs::FacilityArgs(std::string_view call, const Json& args) : call_(call), args_(args) {}

const Json* FacilityArgs::find(std::string_view key) const {
  // Arguments that are not an object count as having no keys, so a required one is reported as
  // missing.
  if (!args_.is_object()) return nullptr;
  auto found = args_.find(key);
  // An explicit null is treated like an absent key. The pointer leads into args_, not to a copy.
  return found == args_.end() || found->is_null() ? nullptr : &*found;
}

std::string FacilityArgs::missing(std::string_view key) const {
  return call_ + ": missing argument \"" + std::string(key) + "\"";
}

std::string FacilityArgs::wrong_type(std::string_view key, std::string_view type) const {
  return call_ + ": argument \"" + std::string(key) + "\" must be " + std::string(type);
}

std::expected<std::string, std::string> FacilityArgs::string(std::string_view key) const {
  auto value = optional_string(key);
  if (!value) return std::unexpected(value.error());
  // Only absent or null counts as missing; an empty string is returned as a value.
  if (!*value) return std::unexpected(missing(key));
  return std::move(**value);
}

std::expected<std::optional<std::string>, std::string> FacilityArgs::optional_string(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) return std::unexpected(wrong_type(key, "a string"));
  return value->get<std::string>();
}

std::expected<std::optional<double>, std::string> FacilityArgs::optional_number(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_number()) return std::unexpected(wrong_type(key, "a number"));
  return value->get<double>();
}

std::expected<bool, std::string> FacilityArgs::flag(std::string_view key, bool fallback) const {
  const Json* value = find(key);
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) return std::unexpected(wrong_type(key, "a boolean"));
  return value->get<bool>();
}

std::expected<std::vector<std::string>, std::string> FacilityArgs::strings(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr) return std::unexpected(missing(key));
  if (!value->is_array()) return std::unexpected(wrong_type(key, "an array of strings"));
  std::vector<std::string> out;
  for (const auto& item : *value) {
    // One item of another type, null included, rejects the whole list, while an empty array gives
    // an empty vector.
    if (!item.is_string()) return std::unexpected(wrong_type(key, "an array of strings"));
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace vantix::shell
