#pragma once

#include <string_view>

#include "shell/app_folders.h"
#include "shell/reply.h"

namespace vantix::shell::facilities {

// Path helpers: resolve_directory ("appCache", "appConfig", "appData",
// "appLocalData", "appLog", "cache", "config", "data", "localData",
// "download", "home", "temp", "desktop", "document", "audio", "picture",
// "video"), resolve, normalize, join, dirname, extname, basename and
// is_absolute. Pure computations on text; nothing touches the disk.
Reply call_path(std::string_view operation, const Json& args, const AppFolders& folders);

}  // namespace vantix::shell::facilities
