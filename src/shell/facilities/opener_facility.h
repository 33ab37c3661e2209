#pragma once

#include "shell/channel/result.h"

namespace vantix::shell::facilities {

// Opens an http, https or mailto address (`path`) with the system's handler.
// Anything else (files, custom schemes) is refused: the page hosts an outside
// script, which must not start programs.
Result open_with_system(const Json& args);

}  // namespace vantix::shell::facilities
