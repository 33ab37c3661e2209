/*
 * Loads the shell's configuration through a lookup function and checks what the updater uses and
 * what is handed to the page.
 */
#include "shell/app/app_config.h"

#include <gtest/gtest.h>

#include <map>

namespace vantix::shell {
namespace {

TEST(AppConfig, EnvironmentOverridesReachThePage) {
  const std::map<std::string, std::string> env = {
      {"VANTIX_API_ORIGIN", "http://127.0.0.1:9000/"},
      {"VANTIX_WEB_ORIGIN", "https://vantix.example"},
      {"VANTIX_UPDATER_PUBKEY", "RWQkey"},
      {"VANTIX_CHANNEL_HANDLES", " @one, @two ,,"},
      {"VANTIX_CAMPAIGN_TAG", "desktop"},
      {"VANTIX_OPERATOR_EMAIL", "legal@vantix.example"},
  };
  // The lookup reads a map, so the process environment plays no part; nullopt stands for an unset
  // variable.
  const auto config = load_app_config([&](const char* name) -> std::optional<std::string> {
    auto found = env.find(name);
    return found == env.end() ? std::nullopt : std::optional(found->second);
  });
  // The origin's trailing slash is dropped before the path is joined, and the double-brace
  // placeholders stay unfilled.
  EXPECT_EQ(config.updater_endpoint(),
            "http://127.0.0.1:9000/api/v1/desktop/updates/{{target}}/{{arch}}/{{current_version}}");
  EXPECT_EQ(config.updater_pubkey, "RWQkey");
  // The handles " @one, @two ,," are split at commas, trimmed and rid of empty pieces, which
  // leaves two. Unset values appear as empty strings rather than missing keys.
  EXPECT_EQ(config.page_config(), Json::parse(R"({"apiOrigin":"http://127.0.0.1:9000",
    "webOrigin":"https://vantix.example","analyticsCounterId":"","siteVerification":"","campaignTag":"desktop",
    "storageOrigin":"","operatorEmail":"legal@vantix.example","channelHandles":["@one","@two"]})"));
  EXPECT_EQ(config.page_config().dump().find("RWQkey"), std::string::npos) << "the key is not the page's business";
}

TEST(AppConfig, WithoutEnvironmentThePageGetsTheWebBuildsContact) {
  const auto page = load_app_config([](const char*) { return std::nullopt; }).page_config();
  EXPECT_EQ(page.at("operatorEmail"), "support@vantix.local");
  EXPECT_EQ(page.at("channelHandles"), Json::array());
}

}  // namespace
}  // namespace vantix::shell
