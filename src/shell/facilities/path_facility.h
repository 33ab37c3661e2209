#pragma once

#include <span>
#include <string_view>

#include "bridge/command_args.h"
#include "shell/app/app_folders.h"
#include "shell/channel/facility_operation.h"
#include "shell/channel/result.h"

namespace vantix::shell::facilities {

using PathOperation = FacilityOperation<Result (*)(const bridge::CommandArgs& args, const AppFolders& folders)>;

// Path helpers: resolve_directory ("appCache", "appConfig", "appData",
// "appLocalData", "appLog", "cache", "config", "data", "localData",
// "download", "home", "temp", "desktop", "document", "audio", "picture",
// "video"), resolve, normalize, join, dirname, extname, basename and
// is_absolute. Pure computations on text; nothing touches the disk.
std::span<const PathOperation> path_operations();
Result call_path(std::string_view operation, const Json& args, const AppFolders& folders);

}  // namespace vantix::shell::facilities
