#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "bridge/command_args.h"
#include "shell/access/fs_scope.h"
#include "shell/channel/facility_operation.h"
#include "shell/channel/result.h"

namespace vantix::shell::facilities {

using LibraryOperation = FacilityOperation<Result (*)(const bridge::CommandArgs& args, const FsScope& scope,
                                                      const std::filesystem::path& index_file)>;

// The offline library of the download folder, kept in `index_file` (in the
// app's data folder, out of the page's reach):
// - scan {folder}: brings the index up to date with `folder` (inside the
//   scope) and answers what changed and which files were skipped, and why;
// - stale {folder}: {stale} true when `folder` changed since its last
//   complete scan, or was never scanned to the end;
// - scan_progress {}: {done, total, running} of the scan under way or last;
// - search {folder, text?, bpmMin?, bpmMax?, key?, pack?, limit?, offset?}:
//   a page {items, total} of the files indexed under `folder`, each with the
//   cover image of its pack folder.
// Blocking: run it on a worker thread.
std::span<const LibraryOperation> library_operations();
Result call_library(std::string_view operation, const Json& args, const FsScope& scope,
                    const std::filesystem::path& index_file);

}  // namespace vantix::shell::facilities
