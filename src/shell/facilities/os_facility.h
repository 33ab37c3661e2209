#pragma once

#include <string_view>

#include "shell/reply.h"

namespace vantix::shell::facilities {

// arch, exe_extension, family, locale, os_type, platform, version.
Reply call_os(std::string_view operation);

}  // namespace vantix::shell::facilities
