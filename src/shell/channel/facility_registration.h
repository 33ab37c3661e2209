#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/access/fs_scope.h"
#include "shell/access/user_places.h"
#include "shell/app/app_folders.h"
#include "shell/channel/facility_table.h"
#include "shell/facilities/dialog_facility.h"
#include "shell/facilities/updater_facility.h"
#include "shell/window/main_window.h"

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

// An operation by "<facility>|<operation>", and how it is bound to what it acts on.
struct FacilityEntry {
  std::string name;
  std::function<FacilityTable::Operation(const FacilityServices& services)> bind;
};

// Every facility's operations, each listed once by its own facility: file
// system, dialogs, opener, operating system, HTTP client, updater, process,
// drag, application, paths, the library, window and web-view queries (the clipboard has
// none). Which of them the page may call is the permission table's decision.
std::vector<FacilityEntry> facility_entries();

// Adds every entry of facility_entries() to `table`.
void register_facilities(FacilityTable& table, const FacilityServices& services);

}  // namespace vantix::shell
