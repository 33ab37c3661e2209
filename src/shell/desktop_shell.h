#pragma once

#include <QObject>
#include <QWebChannel>
#include <filesystem>
#include <memory>
#include <optional>

#include "shell/access/fs_scope.h"
#include "shell/access/user_places.h"
#include "shell/app/app_context.h"
#include "shell/app/app_folders.h"
#include "shell/app/termination_signal.h"
#include "shell/channel/facility_table.h"
#include "shell/channel/native_commands.h"
#include "shell/channel/shell_channel.h"
#include "shell/facilities/dialog_facility.h"
#include "shell/facilities/updater_facility.h"
#include "shell/window/main_window.h"
#include "shell/window/status_icon.h"

class QWebEngineProfile;

namespace vantix::shell {

// The running shell: the main window with the packed UI, the bridge, the
// facilities and the status-bar icon. Main thread only.
class DesktopShell final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY(DesktopShell)

 public:
  explicit DesktopShell(AppContext context, QObject* parent = nullptr);
  ~DesktopShell() override;

  // Set by process|restart: the executable to start once this process has shut down.
  const std::optional<std::filesystem::path>& relaunch_target() const { return relaunch_target_; }

 private:
  void build_scope();
  void load_page();
  // Restores the geometry, subscribes to the close request, installs the icon.
  void run_startup_hook();
  // "Выйти", SIGTERM, process|exit and process|restart: housekeeping, then the end.
  void end_application(int status);
  void restart();
  void keep_download_folder(const std::filesystem::path& folder);

  AppContext context_;
  AppFolders folders_;
  std::filesystem::path executable_;
  FsScope scope_;
  UserPlaces places_;
  NativeCommands commands_;
  // The page holds the channel: both outlive the window that holds the page.
  QWebChannel channel_;
  std::unique_ptr<ShellChannel> shell_channel_;
  MainWindow window_;
  QWebEngineProfile* profile_;
  facilities::DialogFacility dialogs_;
  facilities::UpdaterFacility updater_;
  FacilityTable facilities_;
  std::unique_ptr<StatusIcon> status_icon_;
  TerminationSignal termination_;
  std::optional<std::filesystem::path> relaunch_target_;
};

}  // namespace vantix::shell
