/*
 * Asks the service whether its bot can verify a channel, giving the channel in several spellings,
 * and compares the verdict, the normalized handle and the reason.
 */
#include "service_fixture.h"

namespace vantix::service::testing {
namespace {

class TelegramChannels : public ServiceTest {};

TEST_F(TelegramChannels, CheckTellsWhetherTheBotCanVerify) {
  const auto artist = sign_in("artist");
  struct Case {
    std::string channel;
    bool can_verify;
    std::string normalized;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"%40vantix_partner", true, "@vantix_partner", ""},
      {"https%3A%2F%2Ft.me%2Fvantix_partner%2F", true, "@vantix_partner", ""},
      {"t.me%2Fvantix_closed", false, "@vantix_closed", "The bot is not an administrator of @vantix_closed"},
      {"%40nobody_here", false, "@nobody_here", "The bot is not a member of @nobody_here: add it as an administrator"},
  };
  for (const auto& c : cases) {
    const auto answer = get("/api/v1/me/telegram/check-channel?channel=" + c.channel, artist);
    ASSERT_EQ(answer.status, 200) << answer.raw;
    EXPECT_EQ(answer.body["can_verify"], c.can_verify) << c.channel;
    EXPECT_EQ(answer.body["channel_normalized"], c.normalized) << c.channel;
    // A missing reason counts as an empty one, as the verifiable channels expect.
    EXPECT_EQ(answer.body.value("reason", ""), c.reason) << c.channel;
  }
}

}  // namespace
}  // namespace vantix::service::testing
