#include <gtest/gtest.h>

#include "service/options.h"

namespace vantix::service {
namespace {

std::expected<Options, std::string> parse(std::vector<std::string> args) {
  args.insert(args.begin(), "vantix-service");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  return parse_options(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, ReadsEveryFlag) {
  const auto options = parse({"--host", "127.0.0.1", "--port", "0", "--data", "/tmp/d", "--web-root", "/w",
                              "--allow-origin", "vantix://localhost", "--allow-origin", "http://localhost:5173"});
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->port, 0);
  EXPECT_EQ(options->data_dir, "/tmp/d");
  EXPECT_EQ(options->web_root, "/w");
  EXPECT_EQ(options->allowed_origins.size(), 2u);
}

TEST(Options, RefusesBadInput) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"--port", "80a"}, "invalid port: 80a"},
      {{"--port", "70000"}, "invalid port: 70000"},
      {{"--port"}, "missing value for --port"},
      {{"--colour", "red"}, "unknown option: --colour"},
  };
  for (const auto& c : cases) {
    const auto options = parse(c.args);
    ASSERT_FALSE(options);
    EXPECT_EQ(options.error(), c.error);
  }
}

}  // namespace
}  // namespace vantix::service
