#include "shell/access/permission_table.h"

#include <algorithm>
#include <array>

namespace vantix::shell {
namespace {

using namespace std::string_view_literals;

// The grant of the window "main": exactly what the UI calls, with where it
// calls it. Every other operation (window setters, the clipboard, the HTTP
// client, the other dialogs, file operations the UI never uses) is refused,
// because any script in the page can call whatever is granted here.
constexpr auto kGranted = std::to_array<std::string_view>({
    // ui/adapters/DesktopFileAdapter.ts openDirectory: the download folder.
    "dialog|open"sv,
    // ui/components/dragout/native_drag.ts startNativeDrag.
    "drag|start_drag"sv,
    // ui/components/dragout/drag_icons.ts: the cached cover and drag icons.
    "fs|exists"sv,
    "fs|read_file"sv,
    // drag_icons.ts and DesktopFileAdapter.ts (pack folders, readme.txt).
    "fs|mkdir"sv,
    "fs|write_file"sv,
    // DesktopFileAdapter.ts clearTempCache: the temporary copies, one by one.
    "fs|remove"sv,
    // drag_icons.ts: the app's cache folder.
    "path|resolve_directory"sv,
    "path|join"sv,
    // ui/api/open_url.ts openUrl: outside addresses.
    "opener|open"sv,
    // ui/components/update/useDesktopUpdate.ts.
    "updater|check"sv,
    "updater|download_and_install"sv,
    "process|restart"sv,
    // ui/stores/library.ts: the offline library of the download folder.
    "library|scan"sv,
    "library|scan_progress"sv,
    "library|stale"sv,
    "library|search"sv,
});

}  // namespace

bool is_granted(std::string_view name) { return std::ranges::find(kGranted, name) != kGranted.end(); }

std::span<const std::string_view> granted_operations() { return kGranted; }

std::string refusal_text(std::string_view name) {
  return std::string(name) + ": not allowed for the window \"" + std::string(kMainWindowLabel) + "\"";
}

}  // namespace vantix::shell
