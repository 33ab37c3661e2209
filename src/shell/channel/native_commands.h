#pragma once

#include <QFuture>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "shell/access/fs_scope.h"
#include "shell/access/user_places.h"
#include "shell/app/app_config.h"
#include "shell/channel/result.h"

namespace vantix::bridge {
class Bridge;
}

namespace vantix::shell {

// The five native commands, run by the core's bridge on its own workers.
// The page hosts an outside script, so what it gives is held to what the UI
// needs: download addresses to the service's API and storage origins,
// download_file's destFolder to the file-system scope (absent or null still
// means the Downloads folder), write_audio_metadata's filePath and
// reveal_in_folder's path to the user places.
class NativeCommands final {
 public:
  NativeCommands(const AppConfig& config, const FsScope& scope, const UserPlaces& places);
  NativeCommands(const NativeCommands&) = delete;
  NativeCommands& operator=(const NativeCommands&) = delete;
  ~NativeCommands();

  static bool is_command(std::string_view name);
  QFuture<Result> call(const std::string& name, const Json& args);

 private:
  const FsScope& scope_;
  const UserPlaces& places_;
  std::unique_ptr<bridge::Bridge> bridge_;
};

}  // namespace vantix::shell
