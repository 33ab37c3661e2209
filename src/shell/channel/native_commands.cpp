/*
 * Hands the native commands to the bridge and turns its callback into a future. Paths are checked
 * in two places: the two commands listed in call() are tested against the user places before the
 * bridge is invoked, while the download folder is tested by a policy given to the bridge at
 * construction.
 */
#include "shell/channel/native_commands.h"

#include <QPromise>

#include "bridge/bridge.h"
#include "shell/channel/facility_table.h"

namespace vantix::shell {

namespace {

// The argument of `key` as a path, when the page gave a string there; the
// bridge itself refuses anything else.
std::optional<std::filesystem::path> path_argument(const Json& args, const char* key) {
  if (!args.is_object() || !args.contains(key) || !args[key].is_string()) return std::nullopt;
  return std::filesystem::path(args[key].get<std::string>());
}

}  // namespace

NativeCommands::NativeCommands(const AppConfig& config, const FsScope& scope, const UserPlaces& places)
    : scope_(scope), places_(places) {
  // The policy answers with a refusal text, or nullopt to let the folder through. It captures
  // `this`, which stays valid because the class cannot be copied and owns the bridge.
  bridge_ = std::make_unique<bridge::Bridge>(bridge::BridgeSettings{
      .web_origin = config.web_origin,
      .dest_folder_policy = [this](const std::filesystem::path& folder) -> std::optional<std::string> {
        if (auto allowed = scope_.check(folder); !allowed)
          return "download_file: destFolder refused: " + allowed.error();
        return std::nullopt;
      },
      .addresses = bridge::AddressPolicy({config.api_origin, config.storage_origin}),
  });
}

NativeCommands::~NativeCommands() = default;

bool NativeCommands::is_command(std::string_view name) { return bridge::Bridge::is_command(name); }

QFuture<Result> NativeCommands::call(const std::string& name, const Json& args) {
  // Pairs each command with the argument that holds its path; other names pass through the loop
  // unchecked.
  for (const auto& [command, key] : {std::pair{"write_audio_metadata", "filePath"}, {"reveal_in_folder", "path"}}) {
    if (name != command) continue;
    if (auto path = path_argument(args, key)) {
      if (auto allowed = places_.check(*path); !allowed)
        return answered(std::unexpected(name + ": " + key + " refused: " + allowed.error()));
    }
  }
  // Shared with the callback, which may run after this method has returned.
  auto promise = std::make_shared<QPromise<Result>>();
  auto future = promise->future();
  promise->start();
  bridge_->invoke(name, args, [promise](bridge::Result result) {
    promise->addResult(std::move(result));
    promise->finish();
  });
  return future;
}

}  // namespace vantix::shell
