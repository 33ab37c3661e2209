#pragma once

#include "bridge/result.h"

namespace vantix::shell {

// Facilities answer the page as the native commands do.
using bridge::Json;
using bridge::Result;

}  // namespace vantix::shell
