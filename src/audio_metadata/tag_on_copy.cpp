/*
 * Stages a copy of a file, lets the caller's editor change it, and commits it over the original
 * only after the edit succeeds.
 */
#include "audio_metadata/tag_on_copy.h"

#include "files/staged_file.h"

namespace vantix::audio_metadata {

std::expected<void, std::string> tag_on_copy(const std::filesystem::path& path, const TagEditor& edit,
                                             const std::function<std::string(const std::string&)>& write_failed) {
  auto staged = files::stage_copy_of(path);
  if (!staged) return std::unexpected(write_failed(staged.error()));
  // Passed on as it is, since the editor words its own errors; write_failed covers only staging
  // and commit.
  if (auto edited = edit(staged->path()); !edited) return edited;
  if (auto committed = staged->commit(); !committed) return std::unexpected(write_failed(committed.error()));
  return {};
}

}  // namespace vantix::audio_metadata
