#include "shell/facilities/path_facility.h"

#include <functional>
#include <optional>

#include "shell/facility_args.h"

namespace vantix::shell::facilities {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> directory(std::string_view name, const AppFolders& folders) {
  const std::pair<std::string_view, std::function<fs::path()>> table[] = {
      {"appCache", [&] { return folders.app_cache(); }},
      {"appConfig", [&] { return folders.app_config(); }},
      {"appData", [&] { return folders.app_data(); }},
      {"appLocalData", [&] { return folders.app_data(); }},
      {"appLog", [&] { return folders.app_log(); }},
      {"cache", [&] { return folders.cache; }},
      {"config", [&] { return folders.config; }},
      {"data", [&] { return folders.data; }},
      {"localData", [&] { return folders.data; }},
      {"download", [&] { return folders.downloads; }},
      {"home", [&] { return folders.home; }},
      {"temp", [&] { return folders.temp; }},
      {"desktop", [&] { return folders.desktop; }},
      {"document", [&] { return folders.documents; }},
      {"audio", [&] { return folders.music; }},
      {"picture", [&] { return folders.pictures; }},
      {"video", [&] { return folders.videos; }},
  };
  for (const auto& [key, resolve] : table)
    if (key == name) return resolve();
  return std::nullopt;
}

// Keeps a path the page gave as text without a trailing separator.
std::string text(const fs::path& path) {
  auto out = path.lexically_normal().string();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

Reply resolve_directory(const FacilityArgs& args, const AppFolders& folders) {
  auto name = args.string("directory");
  if (!name) return std::unexpected(name.error());
  auto path = args.optional_string("path");
  if (!path) return std::unexpected(path.error());
  auto found = directory(*name, folders);
  if (!found || found->empty()) return std::unexpected(args.call() + ": unknown directory \"" + *name + "\"");
  return text(path->has_value() ? *found / **path : *found);
}

Reply join_paths(const FacilityArgs& args, bool absolute) {
  auto parts = args.strings("paths");
  if (!parts) return std::unexpected(parts.error());
  fs::path joined = absolute ? fs::current_path() : fs::path();
  for (const auto& part : *parts) joined /= part;
  return text(joined);
}

Reply on_path(const FacilityArgs& args, const std::function<Reply(const fs::path&)>& compute) {
  auto path = args.string("path");
  if (!path) return std::unexpected(path.error());
  return compute(fs::path(*path));
}

}  // namespace

Reply call_path(std::string_view operation, const Json& args, const AppFolders& folders) {
  const FacilityArgs reader("path|" + std::string(operation), args);
  if (operation == "resolve_directory") return resolve_directory(reader, folders);
  if (operation == "resolve") return join_paths(reader, true);
  if (operation == "join") return join_paths(reader, false);
  if (operation == "normalize") return on_path(reader, [](const fs::path& p) -> Reply { return text(p); });
  if (operation == "dirname") {
    return on_path(reader, [&](const fs::path& p) -> Reply {
      auto parent = fs::path(text(p)).parent_path();
      if (parent.empty()) return std::unexpected(reader.call() + ": path has no parent");
      return parent.string();
    });
  }
  if (operation == "extname") {
    return on_path(reader, [&](const fs::path& p) -> Reply {
      auto extension = p.extension().string();
      if (extension.size() < 2) return std::unexpected(reader.call() + ": path has no extension");
      return extension.substr(1);
    });
  }
  if (operation == "basename") {
    auto ext = reader.optional_string("ext");
    if (!ext) return std::unexpected(ext.error());
    return on_path(reader, [&](const fs::path& p) -> Reply {
      auto name = fs::path(text(p)).filename().string();
      if (*ext && name.size() > (*ext)->size() && name.ends_with(**ext)) name.resize(name.size() - (*ext)->size());
      return name;
    });
  }
  if (operation == "is_absolute") return on_path(reader, [](const fs::path& p) -> Reply { return p.is_absolute(); });
  return std::unexpected(reader.call() + ": not supported");
}

}  // namespace vantix::shell::facilities
