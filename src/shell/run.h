#pragma once

namespace vantix {

// Builds and runs the desktop shell; returns once the event loop has ended.
void run();

}  // namespace vantix
