#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "download_manager/http_fetch.h"

namespace vantix::download_manager {

// What the service says the file is, when it says so.
struct ExpectedFile {
  std::optional<std::uint64_t> size;
  std::optional<std::string> sha256;  // hex, either case
};

// True when `path` is a file of the expected size and SHA-256 (a hash must
// be expected), so downloading it again would change nothing.
bool holds_expected(const std::filesystem::path& path, const ExpectedFile& expected);

// Streams `url` into a file beside `target` and moves it there only once it
// is complete and matches `expected` ("verification failed: " and the reason
// otherwise). With a hash expected the partial file has a fixed hidden name
// and survives a broken transfer or a kill, and the next call continues it
// with a Range request; otherwise, and on cancel or a mismatch, nothing is
// left behind.
std::expected<void, std::string> fetch_verified(const std::string& url, const std::filesystem::path& target,
                                                const ExpectedFile& expected, std::stop_token stop,
                                                const FetchLimits& limits, const AddressCheck& allowed);

// The hidden partial file of a resumable download of `target`.
std::filesystem::path partial_path(const std::filesystem::path& target);

}  // namespace vantix::download_manager
