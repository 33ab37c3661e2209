#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace vantix::download_manager {

// The temporary samples folder: "vantix_samples" in the system's temporary
// directory, for this user alone (0700). Another local user could create that
// name first, world-writable or as a symlink, and read or swap the previews;
// a folder found there that is not a real folder of this user's, closed to
// others, is left alone and a private folder of the app's own
// ("vantix_samples-XXXXXX") is used instead for the rest of the run.

// The folder in use; creates nothing unless the shared name proved unsafe.
std::filesystem::path temp_samples_dir();

// The folder in use, created owner-only when missing. Errors:
// "create_dir failed: " and the detail.
std::expected<std::filesystem::path, std::string> prepare_temp_samples_dir();

}  // namespace vantix::download_manager
