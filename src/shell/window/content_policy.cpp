/*
 * Writes the policy into a page's HTML as a meta element, straight after the first plain head tag.
 */
#include "shell/window/content_policy.h"

namespace vantix::shell {

std::string with_content_policy(std::string html) {
  const std::string meta =
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(kContentPolicy) + "\">";
  const auto head = html.find("<head>");
  // Without that tag the policy goes to the very start, still ahead of the page's scripts.
  html.insert(head == std::string::npos ? 0 : head + std::string_view("<head>").size(), meta);
  return html;
}

}  // namespace vantix::shell
