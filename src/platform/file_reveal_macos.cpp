/*
 * Has the open command select the file and reaps it in the background; only a failed start is
 * reported.
 */
#include "platform/child_process.h"
#include "platform/file_reveal.h"

namespace vantix::platform {

std::expected<void, std::string> reveal_in_file_manager(const std::filesystem::path& path) {
  auto started = start_program({"open", "-R", path.string()});
  if (!started) return std::unexpected(started.error());
  reap_in_background(*started);
  return {};
}

}  // namespace vantix::platform
