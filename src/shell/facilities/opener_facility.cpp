/*
 * Opens an address with the desktop's handler after checking its form and scheme.
 */
#include "shell/facilities/opener_facility.h"

#include <QDesktopServices>
#include <QUrl>

#include "bridge/command_args.h"

namespace vantix::shell::facilities {

Result open_with_system(const Json& args) {
  const bridge::CommandArgs reader("opener|open", args);
  auto path = reader.required_string("path");
  if (!path) return std::unexpected(path.error());
  // Strict parsing makes a malformed address invalid instead of repairing it.
  const QUrl url(QString::fromStdString(*path), QUrl::StrictMode);
  const auto scheme = url.scheme().toLower();
  const bool web = (scheme == "http" || scheme == "https") && !url.host().isEmpty();
  if (!url.isValid() || !(web || scheme == "mailto"))
    return std::unexpected("opener|open: only http, https and mailto addresses are opened: " + *path);
  if (!QDesktopServices::openUrl(url)) return std::unexpected("opener|open failed: no handler for " + *path);
  return nullptr;
}

}  // namespace vantix::shell::facilities
