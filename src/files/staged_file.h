#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vantix::files {

// A new file written beside its target under a hidden name and moved over the
// target only once complete and on disk (fsync, rename, fsync of the folder),
// so the target is either its old self or the whole new file, whatever
// happens meanwhile. An uncommitted file is removed when this goes away,
// unless it was kept to be resumed later. Errors are the operating system's
// display text.
class StagedFile final {
 public:
  // A fresh hidden sibling of `target`; it takes the target's permission bits
  // when the target exists.
  static std::expected<StagedFile, std::string> create(const std::filesystem::path& target);
  // `staged` itself, opened for appending and created when missing, so an
  // earlier partial file can be continued.
  static std::expected<StagedFile, std::string> resume(const std::filesystem::path& target,
                                                       const std::filesystem::path& staged);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return staged_; }

  std::expected<void, std::string> write(std::span<const std::string_view> pieces);
  std::expected<void, std::string> write(std::string_view bytes);
  // Copies `length` bytes at `offset` of `source` to the end, in the kernel
  // where it can.
  std::expected<void, std::string> copy_from(int source, std::uint64_t offset, std::uint64_t length);

  // fsync, rename over the target, fsync of the folder.
  std::expected<void, std::string> commit();
  // commit() once `check` has passed; the disk takes the bytes while `check`
  // reads them back, so the two overlap. A failed check answers its own text
  // and the file goes away.
  std::expected<void, std::string> commit_when(const std::function<std::expected<void, std::string>()>& check);
  // Leaves the file on disk when this goes away.
  void keep() { keep_ = true; }

 private:
  StagedFile(std::filesystem::path target, std::filesystem::path staged, int fd);

  std::filesystem::path target_;
  std::filesystem::path staged_;
  int fd_ = -1;
  bool keep_ = false;
};

// A staged file holding a copy of `target`, to be edited and committed.
std::expected<StagedFile, std::string> stage_copy_of(const std::filesystem::path& target);

// The operating system's display text for an errno value.
std::string os_error_text(int code);

// fsync of the folder that holds `path`, so a rename in it is durable.
std::expected<void, std::string> sync_parent_folder(const std::filesystem::path& path);

}  // namespace vantix::files
