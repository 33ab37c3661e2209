#pragma once

#include <string>
#include <string_view>

namespace vantix::shell {

// The content-security policy of the packed UI's pages in the desktop window:
// script only from the app itself. The page holds the bridge, so no script of
// another origin, nor an inline one, may run beside the UI. WebAssembly may be
// compiled (the preview's stretch worklet ships as WASM inside the app's own
// script); that admits no JavaScript eval.
inline constexpr std::string_view kContentPolicy =
    "script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'none'";

// `html` with the policy as the first element of its head, so that it rules
// every script of the page. The web build is served without it.
std::string with_content_policy(std::string html);

}  // namespace vantix::shell
