#pragma once

#include <string_view>

#include "shell/reply.h"

namespace vantix::shell::facilities {

// name, version, shell_version, identifier, bundle_type.
Reply call_app(std::string_view operation);

}  // namespace vantix::shell::facilities
