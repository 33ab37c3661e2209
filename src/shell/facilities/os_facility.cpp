#include "shell/facilities/os_facility.h"

#include <QLocale>
#include <QSysInfo>

#include "shell/platform/system_names.h"

namespace vantix::shell::facilities {

Reply call_os(std::string_view operation) {
  if (operation == "arch") return platform::arch_name();
  if (operation == "platform" || operation == "os_type") return platform::os_name();
  if (operation == "family") return platform::os_family();
  if (operation == "exe_extension") return platform::exe_extension();
  if (operation == "version") return QSysInfo::productVersion().toStdString();
  if (operation == "locale") return QLocale::system().bcp47Name().toStdString();
  return std::unexpected("os|" + std::string(operation) + ": not supported by this shell");
}

}  // namespace vantix::shell::facilities
