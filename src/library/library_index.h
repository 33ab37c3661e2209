#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/library_track.h"
#include "library/sqlite_connection.h"

namespace vantix::library {

// What tells a file unchanged since it was indexed, and the same file under
// another name.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileStamp&) const = default;
};

// The modification times of a folder and of its pack folders, by path: a file
// added, removed or renamed in them changes one.
using FolderStamps = std::map<std::string, std::int64_t>;

struct SearchQuery {
  std::string text;  // words matched as prefixes in title, pack, genre and file name
  std::optional<double> bpm_min;
  std::optional<double> bpm_max;
  std::string key;     // catalogue spelling; empty for any
  std::string pack;    // exact pack title; empty for any
  std::string folder;  // only paths that begin with it; empty for all
  std::int64_t limit = 50;
  std::int64_t offset = 0;
};

struct SearchPage {
  std::vector<LibraryTrack> items;
  std::int64_t total = 0;
};

struct ScanProgress {
  std::int64_t done = 0;
  std::int64_t total = 0;
  bool running = false;
};

// The library's SQLite file. Each bridge call opens its own, so a search runs
// while a scan writes (WAL).
class LibraryIndex final {
 public:
  static std::expected<LibraryIndex, std::string> open(const std::filesystem::path& file);

  std::expected<std::unordered_map<std::string, FileStamp>, std::string> stamps() const;
  std::expected<void, std::string> put(const LibraryTrack& track);
  // Moves a record to a new path, keeping its decoded waveform.
  std::expected<void, std::string> move(const std::string& from, const LibraryTrack& renamed);
  std::expected<void, std::string> remove(const std::string& path);
  std::expected<std::optional<LibraryTrack>, std::string> find(const std::string& path) const;
  std::expected<SearchPage, std::string> search(const SearchQuery& query) const;

  std::expected<void, std::string> begin();
  std::expected<void, std::string> commit();

  std::expected<void, std::string> set_progress(const ScanProgress& progress);
  std::expected<ScanProgress, std::string> progress() const;

  // The folder stamps taken as the last complete scan began; empty while a
  // scan runs and after one failed or was stopped.
  std::expected<FolderStamps, std::string> scanned_folders() const;
  std::expected<void, std::string> set_scanned_folders(const FolderStamps& stamps);

  const std::filesystem::path& file() const { return file_; }

 private:
  LibraryIndex(Connection connection, std::filesystem::path file)
      : db_(std::move(connection)), file_(std::move(file)) {}
  Connection db_;
  std::filesystem::path file_;
};

}  // namespace vantix::library
