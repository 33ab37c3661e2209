#pragma once

#include <span>

#include "shell/channel/facility_operation.h"
#include "shell/channel/result.h"

namespace vantix::shell::facilities {

using AppOperation = FacilityOperation<Result (*)()>;

// name, version, shell_version, identifier, bundle_type.
std::span<const AppOperation> app_operations();

}  // namespace vantix::shell::facilities
