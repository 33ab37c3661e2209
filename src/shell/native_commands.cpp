/*
 * Checks the paths in a command's arguments against the allowed folders, then hands the command to
 * the bridge and turns its callback into a future.
 */
#include "shell/native_commands.h"

#include <QPromise>

#include "bridge/bridge.h"
#include "shell/facility_table.h"

namespace vantix::shell {

NativeCommands::NativeCommands(const AppConfig& config, const FsScope& scope, const std::filesystem::path& downloads)
    : scope_(scope) {
  // A separate scope, so that the downloads folder is opened to write_audio_metadata without
  // widening the shared scope that destFolder is checked against.
  downloads_.allow_folder(downloads);
  bridge_ = std::make_unique<bridge::Bridge>(bridge::BridgeSettings{
      .web_origin = config.web_origin,
      .dest_folder_policy = [this](const std::filesystem::path& folder) -> std::optional<std::string> {
        if (auto allowed = scope_.check(folder); !allowed)
          return "download_file: destFolder refused: " + allowed.error();
        // No text means the folder is accepted.
        return std::nullopt;
      },
  });
}

// Defined here, where Bridge is a complete type, as the unique_ptr needs to delete it.
NativeCommands::~NativeCommands() = default;

bool NativeCommands::is_command(std::string_view name) { return bridge::Bridge::is_command(name); }

QFuture<Reply> NativeCommands::call(const std::string& name, const Json& args) {
  if (name == "write_audio_metadata" && args.is_object() && args.contains("filePath") && args["filePath"].is_string()) {
    const std::filesystem::path file = args["filePath"].get<std::string>();
    // Refused only when both scopes refuse; the error text comes from the first.
    if (auto allowed = scope_.check(file); !allowed && !downloads_.check(file))
      return answered(std::unexpected("write_audio_metadata: filePath refused: " + allowed.error()));
  }
  // QPromise cannot be copied, so the callback shares ownership and keeps it alive until the
  // result arrives.
  auto promise = std::make_shared<QPromise<Reply>>();
  auto future = promise->future();
  promise->start();
  bridge_->invoke(name, args, [promise](bridge::Result result) {
    promise->addResult(std::move(result));
    promise->finish();
  });
  return future;
}

}  // namespace vantix::shell
