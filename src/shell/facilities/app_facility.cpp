/*
 * Answers questions about the application itself from constants, the running Qt library's version
 * and the platform layer, without taking any arguments.
 */
#include "shell/facilities/app_facility.h"

#include <QtGlobal>

#include "shell/app/app_config.h"
#include "shell/platform/system_names.h"

namespace vantix::shell::facilities {
namespace {

// The lambdas must capture nothing, because AppOperation stores a plain function pointer.
constexpr AppOperation kOperations[] = {
    {"name", []() -> Result { return kProductName; }},
    {"version", []() -> Result { return std::string(kAppVersion); }},
    {"shell_version", []() -> Result { return std::string(qVersion()); }},
    {"identifier", []() -> Result { return kBundleIdentifier; }},
    {"bundle_type", []() -> Result { return platform::bundle_type(); }},
};

}  // namespace

std::span<const AppOperation> app_operations() { return kOperations; }

}  // namespace vantix::shell::facilities
