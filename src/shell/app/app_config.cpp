/*
 * Gathers the deployment settings from an environment lookup with build-time or built-in
 * fallbacks, and shapes the part of them that the page receives. Origins and the handle list are
 * normalised while loading, so later readers can use the fields as they are.
 */
#include "shell/app/app_config.h"

#include <cstdlib>

// Build-time defaults come from CMake (VANTIX_DEFAULT_*).
#ifndef VANTIX_DEFAULT_API_ORIGIN
#define VANTIX_DEFAULT_API_ORIGIN ""
#endif
#ifndef VANTIX_DEFAULT_WEB_ORIGIN
#define VANTIX_DEFAULT_WEB_ORIGIN ""
#endif

namespace vantix::shell {

// The header's extern declaration gives this const external linkage; without it the name would be
// private to this source.
const char kAppVersion[] = "0.1.0";

namespace {

// Paths appended to an origin begin with a slash, as in updater_endpoint(), so "host//" is cut to
// "host" to avoid a doubled one.
std::string trim_slash(std::string origin) {
  while (origin.ends_with('/')) origin.pop_back();
  return origin;
}

// Splits at commas, strips spaces around each item and drops blank ones: " a, ,b" gives "a" and
// "b". Only the space character is stripped, not tabs.
std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    auto item = text.substr(start, end - start);
    // For an item of spaces only, find_first_not_of gives npos and the whole item is erased. The
    // next line then gets npos + 1, which is 0, and erases from the start of an empty string.
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    if (!item.empty()) items.push_back(item);
    // When no comma is left, end is the text's size, so start passes it and the loop stops.
    start = end + 1;
  }
  return items;
}

}  // namespace

std::optional<std::string> process_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

AppConfig load_app_config(const EnvLookup& env) {
  // The fallback applies only when the lookup gives nullopt. A variable set to an empty text still
  // overrides the default.
  auto value = [&](const char* name, const char* fallback) { return env(name).value_or(fallback); };
  return AppConfig{
      .api_origin = trim_slash(value("VANTIX_API_ORIGIN", VANTIX_DEFAULT_API_ORIGIN)),
      .web_origin = trim_slash(value("VANTIX_WEB_ORIGIN", VANTIX_DEFAULT_WEB_ORIGIN)),
      // The packaged configuration carries no key: no update installs until one is supplied.
      .updater_pubkey = value("VANTIX_UPDATER_PUBKEY", ""),
      .analytics_counter_id = value("VANTIX_ANALYTICS_COUNTER_ID", ""),
      .site_verification = value("VANTIX_SITE_VERIFICATION", ""),
      .campaign_tag = value("VANTIX_CAMPAIGN_TAG", ""),
      .storage_origin = trim_slash(value("VANTIX_STORAGE_ORIGIN", "")),
      .operator_email = value("VANTIX_OPERATOR_EMAIL", kDefaultOperatorEmail),
      .channel_handles = split_list(value("VANTIX_CHANNEL_HANDLES", "")),
  };
}

// The updater's key is left out: the page gets only the fields listed here, under the names its
// script reads.
Json AppConfig::page_config() const {
  return Json{{"apiOrigin", api_origin},
              {"webOrigin", web_origin},
              {"analyticsCounterId", analytics_counter_id},
              {"siteVerification", site_verification},
              {"campaignTag", campaign_tag},
              {"storageOrigin", storage_origin},
              {"operatorEmail", operator_email},
              {"channelHandles", channel_handles}};
}

}  // namespace vantix::shell
