#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace vantix::shell::updater {

// One release as the update endpoint describes it.
struct UpdateManifest {
  std::string version;
  std::string date;  // "pub_date", may be empty
  std::string body;  // "notes", may be empty
  std::string url;
  std::string signature;
};

// Parses the endpoint's answer; "version", "url" and "signature" are
// required. Errors start with "update manifest rejected: ".
std::expected<UpdateManifest, std::string> parse_manifest(std::string_view json);

// Whether `candidate` is a later semantic version than `current` (a leading
// "v" allowed; a pre-release sorts before its release). Unparsable → false.
bool is_newer_version(std::string_view candidate, std::string_view current);

// The endpoint with {{target}}, {{arch}} and {{current_version}} filled in.
std::string fill_endpoint(std::string endpoint, std::string_view target, std::string_view arch,
                          std::string_view current_version);

}  // namespace vantix::shell::updater
