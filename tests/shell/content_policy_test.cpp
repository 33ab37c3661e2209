/*
 * Checks that the policy tag is inserted ahead of the page's own scripts, since a policy given in
 * a meta tag does not govern what comes before it.
 */
#include "shell/window/content_policy.h"

#include <gtest/gtest.h>

namespace vantix::shell {
namespace {

TEST(ContentPolicy, RulesThePageFromTheFirstElementOfItsHead) {
  const std::string meta =
      R"(<meta http-equiv="Content-Security-Policy" content="script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'none'">)";
  struct Case {
    std::string html;
    std::string expected;
  };
  // With a head the tag goes right after its opening; without one it leads the whole text.
  const Case cases[] = {
      {"<!doctype html><html><head><script>ym()</script></head></html>",
       "<!doctype html><html><head>" + meta + "<script>ym()</script></head></html>"},
      {"<p>no head</p>", meta + "<p>no head</p>"},
  };
  for (const auto& c : cases) EXPECT_EQ(with_content_policy(c.html), c.expected);
}

}  // namespace
}  // namespace vantix::shell
