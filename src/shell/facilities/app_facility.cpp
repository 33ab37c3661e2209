#include "shell/facilities/app_facility.h"

#include <QtGlobal>

#include "shell/app_config.h"
#include "shell/platform/system_names.h"

namespace vantix::shell::facilities {

Reply call_app(std::string_view operation) {
  if (operation == "name") return kProductName;
  if (operation == "version") return std::string(kAppVersion);
  if (operation == "shell_version") return std::string(qVersion());
  if (operation == "identifier") return kBundleIdentifier;
  if (operation == "bundle_type") return platform::bundle_type();
  return std::unexpected("app|" + std::string(operation) + ": not supported by this shell");
}

}  // namespace vantix::shell::facilities
