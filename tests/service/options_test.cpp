/*
 * Checks how command-line arguments become an Options value or an error text. Each test hands a
 * list of words to the parse helper, which builds the argument array that parse_options expects,
 * and then looks at the fields or at the exact message.
 */
#include <gtest/gtest.h>

#include "service/options.h"

namespace vantix::service {
namespace {

std::expected<Options, std::string> parse(std::vector<std::string> args) {
  // The program name takes the first place, as in main. It has to go in before the pointers are
  // collected, because inserting moves the strings that they point into.
  args.insert(args.begin(), "vantix-service");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  return parse_options(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, ReadsEveryFlag) {
  const auto options = parse({"--host", "127.0.0.1", "--port", "0", "--data", "/tmp/d", "--web-root", "/w",
                              "--allow-origin", "vantix://localhost", "--allow-origin", "http://localhost:5173"});
  // Port 0 is accepted as a value, and the repeated --allow-origin adds to the list instead of
  // replacing the earlier one.
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->port, 0);
  EXPECT_EQ(options->data_dir, "/tmp/d");
  EXPECT_EQ(options->web_root, "/w");
  EXPECT_EQ(options->allowed_origins.size(), 2u);
}

TEST(Options, DefaultsAllowTheDesktopAndDevelopmentOrigins) {
  const auto defaults = parse({});
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->allowed_origins, (std::vector<std::string>{"vantix://localhost", "http://localhost:5173"}));
  EXPECT_EQ(defaults->token_ttl_seconds, 900);
  EXPECT_FALSE(defaults->telegram_simulation);
  const auto simulated = parse({"--telegram-simulation", "--host", "::1"});
  ASSERT_TRUE(simulated) << simulated.error();
  EXPECT_TRUE(simulated->telegram_simulation);
  // The first origin given by hand replaces both defaults, so the list ends with one entry and not
  // three.
  const auto own = parse({"--allow-origin", "https://vantix.example", "--token-ttl", "2"});
  ASSERT_TRUE(own);
  EXPECT_EQ(own->allowed_origins, (std::vector<std::string>{"https://vantix.example"}));
  EXPECT_EQ(own->token_ttl_seconds, 2);
}

TEST(Options, RefusesBadInput) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Numbers must be whole and in range: "80a" and "1e3" fail on their letters, 70000 exceeds the
  // highest port, 65535, and a lifetime of 0 is refused. The last two cases swap the order of the
  // flags, so the loopback rule has to be checked against the final host, not while the flags are
  // being read.
  const std::vector<Case> cases = {
      {{"--port", "80a"}, "invalid port: 80a"},
      {{"--port", "70000"}, "invalid port: 70000"},
      {{"--port"}, "missing value for --port"},
      {{"--colour", "red"}, "unknown option: --colour"},
      {{"--token-ttl", "0"}, "invalid token ttl: 0"},
      {{"--token-ttl", "1e3"}, "invalid token ttl: 1e3"},
      {{"--update-package", "/tmp/p.tar.gz"}, "--update-package and --update-version go together"},
      {{"--host", "0.0.0.0", "--telegram-simulation"}, "--telegram-simulation needs a loopback --host"},
      {{"--telegram-simulation", "--host", "192.168.1.5"}, "--telegram-simulation needs a loopback --host"},
  };
  for (const auto& c : cases) {
    const auto options = parse(c.args);
    ASSERT_FALSE(options);
    EXPECT_EQ(options.error(), c.error);
  }
}

}  // namespace
}  // namespace vantix::service
