#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/channel/result.h"

namespace vantix::shell {

inline constexpr char kProductName[] = "VANTIX";
// Out of line, so that every reader takes the one version text in the executable
// rather than a copy folded into its code.
extern const char kAppVersion[];
inline constexpr char kBundleIdentifier[] = "local.vantix.desktop";
inline constexpr char kWindowTitle[] = "vantix | samples library";
inline constexpr char kDefaultOperatorEmail[] = "support@vantix.local";
inline constexpr char kUpdatePath[] = "/api/v1/desktop/updates/{{target}}/{{arch}}/{{current_version}}";

// Deployment settings: build-time defaults, each overridable by its
// environment variable (VANTIX_API_ORIGIN, VANTIX_WEB_ORIGIN,
// VANTIX_UPDATER_PUBKEY, VANTIX_ANALYTICS_COUNTER_ID, VANTIX_SITE_VERIFICATION,
// VANTIX_CAMPAIGN_TAG, VANTIX_STORAGE_ORIGIN, VANTIX_OPERATOR_EMAIL,
// VANTIX_CHANNEL_HANDLES as a comma-separated list).
struct AppConfig {
  std::string api_origin;
  std::string web_origin;
  std::string updater_pubkey;
  std::string analytics_counter_id;
  std::string site_verification;
  std::string campaign_tag;
  std::string storage_origin;
  // The contact the legal pages name.
  std::string operator_email;
  std::vector<std::string> channel_handles;

  std::string updater_endpoint() const { return api_origin + kUpdatePath; }
  // What the page finds as window.__VANTIX_CONFIG__.
  Json page_config() const;
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment.
std::optional<std::string> process_env(const char* name);

AppConfig load_app_config(const EnvLookup& env = process_env);

}  // namespace vantix::shell
