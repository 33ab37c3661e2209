#pragma once

#include <QFuture>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "shell/app_config.h"
#include "shell/fs_scope.h"
#include "shell/reply.h"

namespace vantix::bridge {
class Bridge;
}

namespace vantix::shell {

// The five native commands, run by the core's bridge on its own workers.
// The page hosts an outside script, so the paths it gives are held to where
// it may write: download_file's destFolder to the file-system scope (absent
// or null still means the Downloads folder), write_audio_metadata's filePath
// to that scope or the Downloads folder.
class NativeCommands final {
 public:
  NativeCommands(const AppConfig& config, const FsScope& scope, const std::filesystem::path& downloads);
  NativeCommands(const NativeCommands&) = delete;
  NativeCommands& operator=(const NativeCommands&) = delete;
  ~NativeCommands();

  static bool is_command(std::string_view name);
  QFuture<Reply> call(const std::string& name, const Json& args);

 private:
  const FsScope& scope_;
  FsScope downloads_;
  std::unique_ptr<bridge::Bridge> bridge_;
};

}  // namespace vantix::shell
