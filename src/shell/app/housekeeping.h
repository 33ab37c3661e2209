#pragma once

#include "shell/app/app_folders.h"
#include "shell/window/main_window.h"

namespace vantix::shell {

// What closing the window and "Выйти" do; both fail silently.
void save_geometry(const MainWindow& window);
void remove_temp_samples();

}  // namespace vantix::shell
