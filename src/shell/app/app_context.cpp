/*
 * Loads the settings, checks the packed UI's entry page and then makes the bridge script, stopping
 * at the first failure. The script holds a copy of the page settings, so changing config
 * afterwards does not alter it.
 */
#include "shell/app/app_context.h"

#include "shell/channel/bridge_script.h"

namespace vantix::shell {

std::expected<AppContext, std::string> build_app_context() {
  AppContext context{.config = load_app_config(), .site = PackedSite(), .bridge_script = {}};
  if (!context.site.get("/index.html")) return std::unexpected("the packed UI has no readable index.html");
  auto script = make_bridge_script(context.config.page_config());
  if (!script) return std::unexpected(script.error());
  context.bridge_script = std::move(*script);
  return context;
}

}  // namespace vantix::shell
