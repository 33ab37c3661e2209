#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "bridge/command_args.h"
#include "shell/access/fs_scope.h"
#include "shell/channel/facility_operation.h"
#include "shell/channel/result.h"

namespace vantix::shell::facilities {

using FsOperation = FacilityOperation<Result (*)(const bridge::CommandArgs& args, const std::filesystem::path& path)>;

// The file-system facility: exists, mkdir, create, read_dir, read_file,
// read_text_file, read_text_file_lines, remove, stat and write_file, each on
// a `path` inside `scope`. Binary contents travel as base64 text (`data`).
// Blocking: run it on a worker thread.
std::span<const FsOperation> fs_operations();
Result call_fs(std::string_view operation, const Json& args, const FsScope& scope);

}  // namespace vantix::shell::facilities
