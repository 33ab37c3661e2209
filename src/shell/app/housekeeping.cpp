/*
 * Saves the window's geometry and deletes the temporary samples folder with its contents, using
 * the error_code overload so that a failed delete does not throw.
 */
#include "shell/app/housekeeping.h"

#include <system_error>

#include "download_manager/temp_samples_folder.h"
#include "window_state.h"

namespace vantix::shell {

void save_geometry(const MainWindow& window) { save_window_state(window.geometry_state()); }

void remove_temp_samples() {
  std::error_code ignored;
  std::filesystem::remove_all(download_manager::temp_samples_dir(), ignored);
}

}  // namespace vantix::shell
