#pragma once

#include <QWebEngineScript>
#include <expected>
#include <string>

#include "shell/channel/result.h"

namespace vantix::shell {

// The name the shell object has on the web channel.
inline constexpr char kChannelObjectName[] = "shell";

// The script each page of the window runs at document creation, before any
// script of its own: window.__VANTIX_CONFIG__ (the deployment settings) and
// window.__VANTIX_SHELL__.invoke(name, args) → Promise, over Qt's web channel
// (kept inside the script's scope, not as a page global). Fails when Qt's
// qwebchannel.js is missing from its resources.
std::expected<QWebEngineScript, std::string> make_bridge_script(const Json& page_config);

}  // namespace vantix::shell
