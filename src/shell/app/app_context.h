#pragma once

#include <QWebEngineScript>
#include <expected>
#include <string>

#include "shell/app/app_config.h"
#include "shell/site/packed_site.h"

namespace vantix::shell {

// Everything the shell is built from: the deployment settings, the packed UI
// and the page's bridge script.
struct AppContext {
  AppConfig config;
  PackedSite site;
  QWebEngineScript bridge_script;
};

// Fails when the packed UI has no readable entry page or the bridge script
// cannot be made.
std::expected<AppContext, std::string> build_app_context();

}  // namespace vantix::shell
