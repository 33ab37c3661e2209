#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vantix {

// Outer frame of the main window in physical pixels.
struct WindowState {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool maximized = false;

  bool operator==(const WindowState&) const = default;
};

// "window_state.json" in the folder "vantix" of the user's configuration
// folder, or of the temporary folder when there is none.
std::filesystem::path get_state_path();

// None when the file is missing, unreadable or not exactly a WindowState.
std::optional<WindowState> load_window_state();

// Failures are ignored: a lost save only means the next start uses defaults.
void save_window_state(const WindowState& state);

}  // namespace vantix
