/*
 * Supplies the Linux names, fixed except for the processor, which is asked of Qt at run time.
 */
#include <QString>
#include <QSysInfo>

#include "shell/platform/system_names.h"

namespace vantix::shell::platform {

std::string os_name() { return "linux"; }
std::string os_family() { return "unix"; }
std::string exe_extension() { return ""; }
std::string bundle_type() { return "deb"; }
std::string update_target() { return "linux"; }

std::string arch_name() {
  const auto arch = QSysInfo::currentCpuArchitecture();
  // Qt says "arm64" where "aarch64" is expected; others, such as "x86_64", pass unchanged.
  if (arch == "arm64") return "aarch64";
  return arch.toStdString();
}

}  // namespace vantix::shell::platform
