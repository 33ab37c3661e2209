#pragma once

#include <span>

#include "shell/channel/facility_operation.h"
#include "shell/channel/result.h"
#include "shell/window/main_window.h"

namespace vantix::shell::facilities {

using WindowOperation = FacilityOperation<Result (*)(MainWindow& window)>;

// The read-only window and web-view queries (positions and sizes in physical
// pixels) and the title-bar maximise toggle. Main thread only.
std::span<const WindowOperation> window_operations();
std::span<const WindowOperation> webview_operations();

}  // namespace vantix::shell::facilities
