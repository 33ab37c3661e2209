#pragma once

#include <span>

#include "shell/channel/facility_operation.h"
#include "shell/channel/result.h"

namespace vantix::shell::facilities {

using OsOperation = FacilityOperation<Result (*)()>;

// arch, exe_extension, family, locale, os_type, platform, version.
std::span<const OsOperation> os_operations();

}  // namespace vantix::shell::facilities
