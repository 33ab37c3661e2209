/*
 * Reads the endpoint's JSON into a manifest, orders versions and fills in the endpoint's
 * placeholders. Parsing a manifest and comparing versions both rest on parse_version, so a version
 * that a parsed manifest carries can also be compared later.
 */
#include "shell/updater/update_manifest.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <tuple>

namespace vantix::shell::updater {
namespace {

struct Version {
  unsigned major = 0, minor = 0, patch = 0;
  bool release = true;  // no pre-release part
  std::string pre;
  // Members compare in the order listed, so the numbers decide first. With equal numbers, false
  // sorts before true, which puts 1.2.0-beta below 1.2.0.
  auto operator<=>(const Version& other) const {
    return std::tie(major, minor, patch, release, pre) <=>
           std::tie(other.major, other.minor, other.patch, other.release, other.pre);
  }
};

std::optional<Version> parse_version(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  // Build metadata goes before the dash is looked for; otherwise the dash in "1.2.0+build-7" would
  // mark a pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) text = text.substr(0, plus);
  Version version;
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    version.release = false;
    version.pre = text.substr(dash + 1);
    text = text.substr(0, dash);
  }
  unsigned* parts[] = {&version.major, &version.minor, &version.patch};
  const char* cursor = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < 3; ++i) {
    auto [next, error] = std::from_chars(cursor, end, *parts[i]);
    // The first two numbers must each be followed by a dot, so "1.2" fails at its second number,
    // where the text ends.
    if (error != std::errc() || (i < 2 && (next == end || *next != '.'))) return std::nullopt;
    cursor = i < 2 ? next + 1 : next;
  }
  if (cursor != end) return std::nullopt;
  return version;
}

std::unexpected<std::string> rejected(std::string_view why) {
  return std::unexpected("update manifest rejected: " + std::string(why));
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a value that itself contains the placeholder is
  // not expanded again and cannot loop forever.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::expected<UpdateManifest, std::string> parse_manifest(std::string_view json) {
  // With exceptions turned off, malformed JSON yields a discarded value, which is not an object
  // and is rejected by the next check.
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) return rejected("not a JSON object");
  auto text = [&](const char* key) -> std::optional<std::string> {
    auto found = doc.find(key);
    if (found == doc.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
  };
  UpdateManifest manifest;
  for (auto [key, field] : {std::pair{"version", &manifest.version}, std::pair{"url", &manifest.url},
                            std::pair{"signature", &manifest.signature}}) {
    auto value = text(key);
    if (!value || value->empty()) return rejected(std::string("missing \"") + key + "\"");
    *field = std::move(*value);
  }
  if (!parse_version(manifest.version)) return rejected("invalid version \"" + manifest.version + "\"");
  // An absent or non-string "pub_date" or "notes" becomes empty text and does not reject the
  // manifest.
  manifest.date = text("pub_date").value_or("");
  manifest.body = text("notes").value_or("");
  return manifest;
}

bool is_newer_version(std::string_view candidate, std::string_view current) {
  auto next = parse_version(candidate);
  auto now = parse_version(current);
  return next && now && *next > *now;
}

std::string fill_endpoint(std::string endpoint, std::string_view target, std::string_view arch,
                          std::string_view current_version) {
  replace_all(endpoint, "{{target}}", target);
  replace_all(endpoint, "{{arch}}", arch);
  replace_all(endpoint, "{{current_version}}", current_version);
  return endpoint;
}

}  // namespace vantix::shell::updater
