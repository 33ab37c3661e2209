#pragma once

#include <span>

#include "shell/facility_operation.h"
#include "shell/result.h"

namespace vantix::shell::facilities {

using AppOperation = FacilityOperation<Result (*)()>;

// name, version, shell_version, identifier, bundle_type.
std::span<const AppOperation> app_operations();

}  // namespace vantix::shell::facilities
