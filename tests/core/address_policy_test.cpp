/*
 * Checks which addresses an AddressPolicy lets through and the exact refusal text for the others.
 * An address is compared by its whole origin, that is scheme, host and port, and a refusal names
 * that origin with the port written out.
 */
#include "bridge/address_policy.h"

#include <gtest/gtest.h>

namespace vantix::bridge {
namespace {

TEST(AddressPolicy, AllowsOnlyTheServiceOrigins) {
  // The trailing slash of the second origin makes no difference.
  const AddressPolicy policy({"https://api.vantix.example", "http://127.0.0.1:8090/", ""});
  const std::string off = "not an address of the service: ";
  struct Case {
    const char* url;
    std::optional<std::string> refusal;
  };
  // Host case and an explicit default port do not matter, so API.Vantix.Example:443 passes.
  // Another scheme, port or longer host name does not, and text before an @ is user information,
  // not the host.
  const Case cases[] = {
      {"https://api.vantix.example/api/v1/files/kick.wav?sig=1", std::nullopt},
      {"https://API.Vantix.Example:443/x", std::nullopt},
      {"http://127.0.0.1:8090/storage/a.wav", std::nullopt},
      {"http://api.vantix.example/x", off + "http://api.vantix.example:80"},
      {"https://api.vantix.example:8443/x", off + "https://api.vantix.example:8443"},
      {"https://api.vantix.example.evil.example/x", off + "https://api.vantix.example.evil.example:443"},
      {"https://api.vantix.example@127.0.0.1/x", off + "https://127.0.0.1:443"},
      {"http://127.0.0.1:8091/", off + "http://127.0.0.1:8091"},
      {"http://localhost:8090/", off + "http://localhost:8090"},
      {"http://192.168.1.1/admin", off + "http://192.168.1.1:80"},
      {"file:///etc/passwd", "not a valid address"},
      {"/api/v1/x", "not a valid address"},
      {"", "not a valid address"},
  };
  for (const auto& c : cases) EXPECT_EQ(policy.refusal(c.url), c.refusal) << c.url;
}

TEST(AddressPolicy, AllowsNothingWithoutOrigins) {
  for (const auto& origins : {std::vector<std::string>{}, std::vector<std::string>{"", "ftp://files.example"}}) {
    // Neither an empty entry nor an ftp one adds an origin that lets this address through.
    EXPECT_EQ(AddressPolicy(origins).refusal("https://api.vantix.example/x"),
              "not an address of the service: https://api.vantix.example:443");
  }
}

}  // namespace
}  // namespace vantix::bridge
