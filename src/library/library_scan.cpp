/*
 * Brings the library index in line with the audio files in a folder. scan_library walks the
 * folder, compares size, time and inode with the stored stamps, and reads only files that are new
 * or changed; a vanished record with the same stamp as a new path is treated as a rename. Batch
 * commits the writes in groups and publishes progress along the way. The stored folder times are
 * emptied first and written again only by a scan that runs to its end, which is what library_stale
 * relies on.
 */
#include "library/library_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <string_view>

#include "library/scan_lock.h"
#include "library/track_reader.h"

namespace vantix::library {
namespace {

constexpr std::array<std::string_view, 6> kAudioExtensions = {".wav", ".mp3", ".flac", ".ogg", ".aif", ".aiff"};

bool is_audio(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::ranges::find(kAudioExtensions, extension) != kAudioExtensions.end();
}

std::int64_t mtime_ns(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

std::optional<FileStamp> stamp_of(const std::filesystem::path& file) {
  struct stat info {};
  // lstat does not follow links, so a link to an audio file is no regular file and gets no stamp.
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{.size = static_cast<std::uint64_t>(info.st_size),
                   .mtime_ns = mtime_ns(info),
                   .inode = static_cast<std::uint64_t>(info.st_ino)};
}

// The folder and the pack folders whose files the walk below reads.
FolderStamps folder_stamps(const std::filesystem::path& folder) {
  FolderStamps stamps;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) stamps.emplace(folder.string(), mtime_ns(info));
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                                   error);
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // One level less than in walk, because this needs the folders and not their files. With a
    // kPackFolderDepth of 1, the direct subfolders (depth 0) are stamped but not entered, while
    // walk enters them and stops at depth 1.
    if (it.depth() + 1 >= kPackFolderDepth) it.disable_recursion_pending();
    if (::lstat(it->path().c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      stamps.emplace(it->path().string(), mtime_ns(info));
    }
  }
  return stamps;
}

// Regular audio files in the folder and its pack folders, sorted by path.
// Links are not followed: the library holds only what lies in the folder.
std::map<std::string, FileStamp> walk(const std::filesystem::path& folder) {
  std::map<std::string, FileStamp> files;
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                                   error);
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it.depth() >= kPackFolderDepth) it.disable_recursion_pending();
    const auto& path = it->path();
    if (!is_audio(path)) continue;
    if (auto stamp = stamp_of(path)) files.emplace(path.string(), *stamp);
  }
  return files;
}

// Groups the scan's writes into transactions, kScanBatch files to each. With 50 to a batch, 120
// files commit after 50 and 100, and finish() commits the other 20. Call start() first and
// finish() last; file_done() counts skipped files as well.
class Batch final {
 public:
  Batch(LibraryIndex& index, std::int64_t total) : index_(index), total_(total) {}

  std::expected<void, std::string> start() {
    // Published before the transaction opens, so other connections see the running scan at once.
    if (auto published = index_.set_progress({.done = 0, .total = total_, .running = true}); !published) {
      return published;
    }
    return index_.begin();
  }

  std::expected<void, std::string> file_done() {
    if (++done_ % kScanBatch != 0) return {};
    if (auto published = index_.set_progress({.done = done_, .total = total_, .running = true}); !published) {
      return published;
    }
    if (auto committed = index_.commit(); !committed) return committed;
    return index_.begin();
  }

  std::expected<void, std::string> finish() {
    if (auto published = index_.set_progress({.done = done_, .total = total_, .running = false}); !published) {
      return published;
    }
    return index_.commit();
  }

  std::int64_t done() const { return done_; }

 private:
  LibraryIndex& index_;
  std::int64_t total_;
  std::int64_t done_ = 0;
};

}  // namespace

std::expected<ScanReport, std::string> scan_library(const std::filesystem::path& folder, LibraryIndex& index,
                                                    const ScanOptions& options) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    return std::unexpected("library folder not found: " + folder.string());
  }
  auto lock = ScanLock::acquire(index.file());
  if (!lock) return std::unexpected(lock.error());
  // Taken before the walk: whatever changes while it runs leaves the folder stale.
  auto folders = folder_stamps(folder);
  // This commits by itself, before Batch opens a transaction; a scan that fails later thus leaves
  // no stamps and the library counts as stale.
  if (auto cleared = index.set_scanned_folders({}); !cleared) return std::unexpected(cleared.error());
  auto found = walk(folder);
  auto stored = index.stamps();
  if (!stored) return std::unexpected(stored.error());

  ScanReport report;
  // If a and b are stored and b and c are found, gone holds a, and c is to be read; should c carry
  // a's stamp, a was renamed to c.
  std::map<std::string, FileStamp> gone;
  for (const auto& [path, stamp] : *stored) {
    if (!found.contains(path)) gone.emplace(path, stamp);
  }
  std::vector<std::pair<std::string, FileStamp>> to_read;
  for (const auto& [path, stamp] : found) {
    auto known = stored->find(path);
    if (known != stored->end() && known->second == stamp) {
      ++report.unchanged;
    } else {
      to_read.emplace_back(path, stamp);
    }
  }

  Batch batch(index, static_cast<std::int64_t>(to_read.size()));
  if (auto started = batch.start(); !started) return std::unexpected(started.error());
  for (const auto& [path, stamp] : to_read) {
    // finish() still commits what was done so far, and the next scan finds those files unchanged.
    if (options.stop.stop_requested()) {
      report.stopped = true;
      break;
    }
    auto renamed_from = std::ranges::find_if(gone, [&](const auto& entry) { return entry.second == stamp; });
    bool known = stored->contains(path);
    std::expected<void, std::string> written;
    // Only a path without a record can take over an old one. Erasing the match afterwards keeps
    // the removal loop from touching it and a second file with the same stamp from claiming it.
    if (!known && renamed_from != gone.end()) {
      auto track = read_track_tags_only(path, folder, stamp);
      if (track) {
        written = index.move(renamed_from->first, *track);
        gone.erase(renamed_from);
        ++report.renamed;
      } else {
        report.skipped.push_back({path, track.error()});
      }
    } else if (auto track = read_track(path, folder, stamp); track) {
      written = index.put(*track);
      ++(known ? report.updated : report.added);
    } else {
      report.skipped.push_back({path, track.error()});
      // A known file that can no longer be read loses its record, so the next scan tries it again
      // as new.
      if (known) written = index.remove(path);
    }
    if (!written) return std::unexpected(written.error());
    if (auto next = batch.file_done(); !next) return std::unexpected(next.error());
    if (options.progress) options.progress(batch.done(), static_cast<std::int64_t>(to_read.size()));
  }
  // A stopped scan skips this: gone may still hold the old names of files not yet reached, and the
  // missing folder stamps keep the library stale.
  if (!report.stopped) {
    for (const auto& [path, stamp] : gone) {
      if (auto removed = index.remove(path); !removed) return std::unexpected(removed.error());
      ++report.removed;
    }
    if (auto recorded = index.set_scanned_folders(folders); !recorded) return std::unexpected(recorded.error());
  }
  if (auto finished = batch.finish(); !finished) return std::unexpected(finished.error());
  return report;
}

std::expected<bool, std::string> library_stale(const std::filesystem::path& folder, const LibraryIndex& index) {
  auto scanned = index.scanned_folders();
  if (!scanned) return std::unexpected(scanned.error());
  // Empty stamps mean no complete scan is on record. A missing folder yields no stamps either and
  // would compare equal to them, hence the separate test for empty.
  return scanned->empty() || *scanned != folder_stamps(folder);
}

}  // namespace vantix::library
