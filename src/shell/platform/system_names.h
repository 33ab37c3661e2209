#pragma once

#include <string>

namespace vantix::shell::platform {

// How the updater endpoint and the os facility name this system:
// "linux" / "macos", "unix", "x86_64" / "aarch64", "" (no .exe), and the
// package the app was installed from ("deb" on Linux, "app" on macOS).
std::string os_name();
std::string os_family();
std::string arch_name();
std::string exe_extension();
std::string bundle_type();
// The target name in the update endpoint: "linux" / "darwin".
std::string update_target();

}  // namespace vantix::shell::platform
