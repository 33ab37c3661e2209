#pragma once

#include <functional>

#include "shell/app_folders.h"
#include "shell/facilities/dialog_facility.h"
#include "shell/facilities/updater_facility.h"
#include "shell/facility_table.h"
#include "shell/fs_scope.h"
#include "shell/main_window.h"
#include "shell/user_places.h"

namespace vantix::shell {

// What the facilities act on.
struct FacilityServices {
  const AppFolders& folders;
  const FsScope& scope;
  const UserPlaces& places;
  MainWindow& window;
  facilities::DialogFacility& dialogs;
  facilities::UpdaterFacility& updater;
  std::function<void(int status)> exit;
  std::function<void()> restart;
};

// Registers every facility's operations: file system, dialogs, opener,
// operating system, HTTP client, updater, process, drag (in that order), then
// the clipboard (nothing), application, paths, the library, window and
// web-view queries.
// Which of them the page may call is the permission table's decision.
void register_facilities(FacilityTable& table, const FacilityServices& services);

}  // namespace vantix::shell
