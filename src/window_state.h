#pragma once

#include <cstdint>

namespace vantix {

// Outer frame of the main window in physical pixels.
struct WindowState {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool maximized = false;
};

}  // namespace vantix
