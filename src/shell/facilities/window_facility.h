#pragma once

#include <string_view>

#include "shell/main_window.h"
#include "shell/reply.h"

namespace vantix::shell::facilities {

// The read-only window and web-view queries (positions and sizes in physical
// pixels) and the title-bar maximise toggle. Main thread only.
Reply call_window(std::string_view operation, MainWindow& window);
Reply call_webview(std::string_view operation, MainWindow& window);

}  // namespace vantix::shell::facilities
