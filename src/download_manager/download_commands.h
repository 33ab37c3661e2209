#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "download_manager/http_fetch.h"
#include "download_manager/temp_samples_folder.h"
#include "download_manager/verified_download.h"

namespace vantix::download_manager {

// Saves `url` as the cleaned `filename` in `dest_folder` (else Downloads,
// else home, else "."); returns the saved file's path. The body is streamed
// to disk; a stall past `limits` or a stop request ends the transfer.
// `allowed` vets every address of the redirect chain. A file already there
// that matches `expected` is kept without any request; with a hash expected,
// a broken transfer is continued by the next call and the file is verified
// before it takes its name (see fetch_verified).
std::expected<std::filesystem::path, std::string> download_file(const std::string& url, const std::string& filename,
                                                                const std::optional<std::string>& dest_folder,
                                                                const ExpectedFile& expected = {},
                                                                std::stop_token stop = {},
                                                                const FetchLimits& limits = {},
                                                                const AddressCheck& allowed = {});

// Saves `url` into the temporary samples folder, or returns the file already
// saved there under the same cleaned name without any request.
std::expected<std::filesystem::path, std::string> download_to_temp(const std::string& url, const std::string& filename,
                                                                   const std::string& sample_id,
                                                                   std::stop_token stop = {},
                                                                   const FetchLimits& limits = {},
                                                                   const AddressCheck& allowed = {});

// Removes the temporary samples folder with everything in it.
std::expected<void, std::string> clear_temp_cache();

// Shows the file in the system file manager; does not wait for it.
std::expected<void, std::string> reveal_in_folder(const std::filesystem::path& path);

}  // namespace vantix::download_manager
