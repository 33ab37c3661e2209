/*
 * Keeps objects as files whose path below the storage folder is their key. Only `is_valid_key`
 * inspects a key; the other functions use it as given, so callers must have checked it first.
 */
#include "service/storage/object_store.h"

#include <fstream>

namespace vantix::service::storage {

bool is_valid_key(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  std::size_t start = 0;
  // The `<=` gives a trailing slash one more round: for "a/", start becomes 2, the segment is
  // empty and the key is refused. For "a/b", start ends at 4, past the size of 3.
  while (start <= key.size()) {
    const auto end = std::min(key.find('/', start), key.size());
    const auto segment = key.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

std::filesystem::path object_path(const std::filesystem::path& storage_dir, std::string_view key) {
  // An absolute right-hand path would replace `storage_dir` altogether; `is_valid_key` refuses a
  // leading slash because its first segment is empty.
  return storage_dir / std::filesystem::path(key);
}

std::expected<void, std::string> write_object(const std::filesystem::path& storage_dir, std::string_view key,
                                              std::string_view bytes) {
  const auto path = object_path(storage_dir, key);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return std::unexpected("cannot create " + path.parent_path().string() + ": " + ec.message());
  // Lies beside the target, so the rename stays within one folder.
  const auto partial = path.string() + ".part";
  {
    // The inner block closes the stream before the file is renamed.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return std::unexpected("cannot write " + partial);
  }
  std::filesystem::rename(partial, path, ec);
  if (ec) return std::unexpected("cannot write " + path.string() + ": " + ec.message());
  return {};
}

// Moves only the file; rows and digests kept under the old key are the caller's to update.
std::expected<void, std::string> rename_object(const std::filesystem::path& storage_dir, std::string_view from,
                                               std::string_view to) {
  const auto target = object_path(storage_dir, to);
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  // Runs only if the folder exists by now, so `ec` holds the first error of either step.
  if (!ec) std::filesystem::rename(object_path(storage_dir, from), target, ec);
  if (ec) return std::unexpected("cannot rename " + std::string(from) + ": " + ec.message());
  return {};
}

}  // namespace vantix::service::storage
