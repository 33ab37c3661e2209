#pragma once

#include <string_view>

#include "shell/fs_scope.h"
#include "shell/reply.h"

namespace vantix::shell::facilities {

// The file-system facility: exists, mkdir, create, read_dir, read_file,
// read_text_file, read_text_file_lines, remove, stat and write_file, each on
// a `path` inside `scope`. Binary contents travel as base64 text (`data`).
// Blocking: run it on a worker thread.
Reply call_fs(std::string_view operation, const Json& args, const FsScope& scope);

}  // namespace vantix::shell::facilities
