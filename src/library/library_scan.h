#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "library/library_index.h"

namespace vantix::library {

// Audio files are looked for in the folder itself and in its pack folders,
// one level down, as the download queue lays them out.
constexpr int kPackFolderDepth = 1;
// Records are committed, and progress published, this many files at a time.
constexpr std::int64_t kScanBatch = 64;

struct SkippedFile {
  std::string path;
  std::string reason;
};

struct ScanReport {
  std::int64_t added = 0;
  std::int64_t updated = 0;
  std::int64_t removed = 0;
  std::int64_t renamed = 0;
  std::int64_t unchanged = 0;
  std::vector<SkippedFile> skipped;
  bool stopped = false;
};

struct ScanOptions {
  // Called after each file read, with the files done and the files to read.
  std::function<void(std::int64_t done, std::int64_t total)> progress;
  std::stop_token stop;
};

// Brings the index up to date with `folder`: reads new and changed files
// (size or modification time differ), moves the record of a renamed file,
// drops records of files gone. Files are only ever opened for reading.
// A file that cannot be read is skipped with its reason; the scan goes on.
// One scan at a time per index: a second waits for the first to finish, then
// finds what is left to do.
std::expected<ScanReport, std::string> scan_library(const std::filesystem::path& folder, LibraryIndex& index,
                                                    const ScanOptions& options = {});

// Whether `folder` may hold what the index does not know: no complete scan of
// it is recorded, or it or one of its pack folders changed since that scan
// began. Cheap: reads the folder's own entries only.
std::expected<bool, std::string> library_stale(const std::filesystem::path& folder, const LibraryIndex& index);

}  // namespace vantix::library
