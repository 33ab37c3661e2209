/*
 * Computes paths for the page from text and the app's known folders. call_path finds the operation
 * by name and runs it with a reader for the arguments; most operations then go through on_path or
 * join_paths, and text() gives their results one normal form. Only resolve_directory uses the
 * folders passed in.
 */
#include "shell/facilities/path_facility.h"

#include <functional>
#include <optional>

#include "bridge/command_args.h"

namespace vantix::shell::facilities {
namespace {

namespace fs = std::filesystem;

// Maps a name, matched exactly, to its folder. The table holds functions, so only the matching
// folder is computed; they refer to `folders` and must not outlive this call. An unknown name
// gives nullopt, while a known folder that is not set comes back as an empty path.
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
  // Normalizing resolves "." and ".." by text alone and keeps a final separator: /a/b/../c/
  // becomes /a/c/, then /a/c. The size test leaves the root "/" whole.
  auto out = path.lexically_normal().string();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

Result resolve_directory(const bridge::CommandArgs& args, const AppFolders& folders) {
  auto name = args.required_string("directory");
  if (!name) return std::unexpected(name.error());
  auto path = args.optional_string("path");
  if (!path) return std::unexpected(path.error());
  auto found = directory(*name, folders);
  // An empty folder is refused like an unknown name; joining onto it would otherwise give a
  // relative path.
  if (!found || found->empty()) return std::unexpected(args.call() + ": unknown directory \"" + *name + "\"");
  return text(path->has_value() ? *found / **path : *found);
}

Result join_paths(const bridge::CommandArgs& args, bool absolute) {
  auto parts = args.strings("paths");
  if (!parts) return std::unexpected(parts.error());
  // With `absolute`, joining starts at the working directory: in /w, the parts "a", "..", "b" give
  // /w/b, without it just b. An absolute part replaces whatever was joined before it.
  fs::path joined = absolute ? fs::current_path() : fs::path();
  for (const auto& part : *parts) joined /= part;
  return text(joined);
}

// Reads the `path` argument and runs `compute` before returning, which is why the lambdas passed
// in may hold `args` by reference.
Result on_path(const bridge::CommandArgs& args, const std::function<Result(const fs::path&)>& compute) {
  auto path = args.required_string("path");
  if (!path) return std::unexpected(path.error());
  return compute(fs::path(*path));
}

constexpr PathOperation kOperations[] = {
    {"resolve_directory", resolve_directory},
    {"resolve", [](const bridge::CommandArgs& args, const AppFolders&) { return join_paths(args, true); }},
    {"normalize", [](const bridge::CommandArgs& args,
                     const AppFolders&) { return on_path(args, [](const fs::path& p) -> Result { return text(p); }); }},
    {"join", [](const bridge::CommandArgs& args, const AppFolders&) { return join_paths(args, false); }},
    {"dirname",
     [](const bridge::CommandArgs& args, const AppFolders&) {
       return on_path(args, [&](const fs::path& p) -> Result {
         // Trailing separators go first, or the parent of /a/b/ would be /a/b instead of /a. A
         // bare name such as "a" has an empty parent and is answered with an error.
         auto parent = fs::path(text(p)).parent_path();
         if (parent.empty()) return std::unexpected(args.call() + ": path has no parent");
         return parent.string();
       });
     }},
    {"extname",
     [](const bridge::CommandArgs& args, const AppFolders&) {
       return on_path(args, [&](const fs::path& p) -> Result {
         auto extension = p.extension().string();
         // A lone dot, as in "a.", has size 1 and counts as no extension; so does ".profile",
         // whose leading dot starts the name. For "a.tar.gz" the answer is "gz", without the dot.
         if (extension.size() < 2) return std::unexpected(args.call() + ": path has no extension");
         return extension.substr(1);
       });
     }},
    {"basename",
     [](const bridge::CommandArgs& args, const AppFolders&) -> Result {
       auto ext = args.optional_string("ext");
       if (!ext) return std::unexpected(ext.error());
       return on_path(args, [&](const fs::path& p) -> Result {
         auto name = fs::path(text(p)).filename().string();
         // The ending is cut only when something remains: "kick.wav" with ".wav" gives "kick" (8 -
         // 4 characters), but a file named ".wav" keeps its name. An `ext` that does not match
         // changes nothing.
         if (*ext && name.size() > (*ext)->size() && name.ends_with(**ext)) name.resize(name.size() - (*ext)->size());
         return name;
       });
     }},
    {"is_absolute",
     [](const bridge::CommandArgs& args, const AppFolders&) {
       return on_path(args, [](const fs::path& p) -> Result { return p.is_absolute(); });
     }},
};

}  // namespace

std::span<const PathOperation> path_operations() { return kOperations; }

Result call_path(std::string_view operation, const Json& args, const AppFolders& folders) {
  const bridge::CommandArgs reader("path|" + std::string(operation), args);
  for (const auto& entry : kOperations)
    if (entry.name == operation) return entry.run(reader, folders);
  return std::unexpected(reader.call() + ": not supported");
}

}  // namespace vantix::shell::facilities
