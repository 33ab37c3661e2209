/*
 * Answers questions about the running system through a fixed table of functions without arguments.
 */
#include "shell/facilities/os_facility.h"

#include <QLocale>
#include <QSysInfo>

#include "shell/platform/system_names.h"

namespace vantix::shell::facilities {
namespace {

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. os_type and platform give the same answer.
constexpr OsOperation kOperations[] = {
    {"arch", []() -> Result { return platform::arch_name(); }},
    {"exe_extension", []() -> Result { return platform::exe_extension(); }},
    {"family", []() -> Result { return platform::os_family(); }},
    {"locale", []() -> Result { return QLocale::system().bcp47Name().toStdString(); }},
    {"os_type", []() -> Result { return platform::os_name(); }},
    {"platform", []() -> Result { return platform::os_name(); }},
    {"version", []() -> Result { return QSysInfo::productVersion().toStdString(); }},
};

}  // namespace

std::span<const OsOperation> os_operations() { return kOperations; }

}  // namespace vantix::shell::facilities
