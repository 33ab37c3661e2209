/*
 * Stores the window's geometry and deletes the temporary samples folder.
 */
#include "shell/housekeeping.h"

#include <system_error>

#include "window_state.h"

namespace vantix::shell {

void save_geometry(const MainWindow& window) { save_window_state(window.geometry_state()); }

void remove_temp_samples(const AppFolders& folders) {
  // Passing an error code keeps remove_all from throwing, so a failed deletion goes unreported.
  std::error_code ignored;
  std::filesystem::remove_all(folders.temp_samples(), ignored);
}

}  // namespace vantix::shell
