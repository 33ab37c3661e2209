/*
 * Keeps one picked folder in a small JSON file between runs. Saving replaces the file through a
 * temporary one, and loading turns whatever it cannot use into nullopt.
 */
#include "shell/access/folder_grant.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vantix::shell {

std::optional<std::filesystem::path> load_folder_grant(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // fails the next test.
  auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object() || !json.contains("path") || !json["path"].is_string()) return std::nullopt;
  std::filesystem::path folder = json["path"].get<std::string>();
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

void save_folder_grant(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  const auto text = nlohmann::json{{"path", folder.string()}}.dump();
  // The temporary file sits beside the target, so the rename stays on one file system and replaces
  // the old grant in one step.
  const auto temp = std::filesystem::path(file).concat(".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // A failed write returns before the rename and leaves the earlier grant in place. The stream's
    // scope ends before the rename, so the buffered text is flushed first.
    if (!out.write(text.data(), static_cast<std::streamsize>(text.size()))) return;
  }
  std::filesystem::rename(temp, file, error);
}

}  // namespace vantix::shell
