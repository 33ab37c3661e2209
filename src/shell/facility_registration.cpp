/*
 * Fills the facility table with one handler per operation. Name lists drive loops that build the
 * handlers, and a few single operations are added by hand. A handler captures what it needs and
 * picks where its work runs: on_worker for files and the library, on_gui for what touches the
 * window or the dialogs, or directly in the calling thread with the result wrapped by answered.
 * Updater calls are passed on as they are, and the updater supplies the reply itself. The objects
 * behind the services must outlive the table, because handlers hold pointers to them.
 */
#include "shell/facility_registration.h"

#include <QWebEngineView>

#include "shell/facilities/app_facility.h"
#include "shell/facilities/drag_facility.h"
#include "shell/facilities/fs_facility.h"
#include "shell/facilities/http_facility.h"
#include "shell/facilities/library_facility.h"
#include "shell/facilities/opener_facility.h"
#include "shell/facilities/os_facility.h"
#include "shell/facilities/path_facility.h"
#include "shell/facilities/window_facility.h"

namespace vantix::shell {
namespace {

using namespace facilities;

// These lists decide what register_facilities adds: an operation that a facility implements but
// that is not listed here gets no handler. The views point at string literals, so handlers can
// keep them as long as the program runs.
constexpr std::string_view kFsOperations[] = {
    "exists",         "mkdir",  "create", "read_dir",   "read_file",
    "read_text_file", "remove", "stat",   "write_file", "read_text_file_lines"};
constexpr std::string_view kDialogOperations[] = {"open", "save", "ask", "confirm", "message"};
constexpr std::string_view kOsOperations[] = {"arch",    "exe_extension", "family", "locale",
                                              "os_type", "platform",      "version"};
constexpr std::string_view kHttpOperations[] = {"fetch", "fetch_send", "fetch_read_body", "fetch_cancel",
                                                "fetch_cancel_body"};
constexpr std::string_view kUpdaterOperations[] = {"check", "download", "install", "download_and_install"};
constexpr std::string_view kAppOperations[] = {"name", "version", "shell_version", "identifier", "bundle_type"};
constexpr std::string_view kPathOperations[] = {"resolve_directory", "resolve", "normalize", "join",
                                                "dirname",           "extname", "basename",  "is_absolute"};
// Holds the same names as the operation table in window_facility.cpp, so a new window operation
// has to be added in both places.
constexpr std::string_view kWindowOperations[] = {"get_all_windows",
                                                  "available_monitors",
                                                  "current_monitor",
                                                  "primary_monitor",
                                                  "cursor_position",
                                                  "inner_position",
                                                  "outer_position",
                                                  "inner_size",
                                                  "outer_size",
                                                  "scale_factor",
                                                  "theme",
                                                  "title",
                                                  "is_fullscreen",
                                                  "is_minimized",
                                                  "is_maximized",
                                                  "is_focused",
                                                  "is_decorated",
                                                  "is_resizable",
                                                  "is_maximizable",
                                                  "is_minimizable",
                                                  "is_closable",
                                                  "is_visible",
                                                  "is_enabled",
                                                  "is_always_on_top",
                                                  "internal_toggle_maximize"};
constexpr std::string_view kLibraryOperations[] = {"scan", "scan_progress", "search"};
// Likewise mirrors the web-view table in window_facility.cpp.
constexpr std::string_view kWebviewOperations[] = {"get_all_webviews", "webview_position", "webview_size"};

// Builds the table key: "fs" and "mkdir" give "fs|mkdir".
std::string name(std::string_view facility, std::string_view operation) {
  return std::string(facility) + "|" + std::string(operation);
}

}  // namespace

void register_facilities(FacilityTable& table, const FacilityServices& services) {
  // The address of the window itself, not of a member in the services struct, so handlers stay
  // valid after that struct is gone, as long as the window lives. The other pointers taken below
  // work the same way.
  auto* window = &services.window;
  for (auto op : kFsOperations) {
    table.add(name("fs", op), [op, scope = &services.scope](const Json& args) {
      // The inner lambda copies the arguments, so the work does not depend on the caller's object
      // once the handler has returned.
      return on_worker([op, scope, args] { return call_fs(op, args, *scope); });
    });
  }
  for (auto op : kDialogOperations) {
    table.add(name("dialog", op), [op, window, dialogs = &services.dialogs](const Json& args) {
      return on_gui(window, [op, dialogs, args] { return dialogs->call(op, args); });
    });
  }
  table.add("opener|open",
            [window](const Json& args) { return on_gui(window, [args] { return open_with_system(args); }); });
  for (auto op : kOsOperations) {
    // call_os runs here, before the handler returns; the app and path handlers work the same way.
    table.add(name("os", op), [op](const Json&) { return answered(call_os(op)); });
  }
  for (auto op : kHttpOperations) {
    table.add(name("http", op), [op](const Json& args) { return answered(refuse_http(op, args)); });
  }
  for (auto op : kUpdaterOperations) {
    table.add(name("updater", op),
              [op, updater = &services.updater](const Json& args) { return updater->call(op, args); });
  }
  table.add("process|exit", [window, exit = services.exit](const Json& args) {
    // The status is 0 unless the arguments are an object with an integer code: {"code": 3} gives
    // 3, while "3" or 3.5 as the code gives 0.
    const int status =
        args.is_object() && args.contains("code") && args["code"].is_number_integer() ? args["code"].get<int>() : 0;
    // The status is already worked out, so the GUI step carries just a number and its copy of the
    // exit function. The return type is spelled out because a bare nullptr would not be deduced as
    // Reply.
    return on_gui(window, [exit, status]() -> Reply {
      exit(status);
      return nullptr;
    });
  });
  table.add("process|restart", [window, restart = services.restart](const Json&) {
    return on_gui(window, [restart]() -> Reply {
      restart();
      return nullptr;
    });
  });
  table.add("drag|start_drag", [window, places = &services.places](const Json& args) {
    // The view is looked up inside the GUI step, at the time of the drag, not at registration.
    return on_gui(window, [window, places, args] { return start_drag(args, *places, window->view()); });
  });
  for (auto op : kAppOperations) {
    table.add(name("app", op), [op](const Json&) { return answered(call_app(op)); });
  }
  for (auto op : kPathOperations) {
    table.add(name("path", op),
              [op, folders = &services.folders](const Json& args) { return answered(call_path(op, args, *folders)); });
  }
  for (auto op : kWindowOperations) {
    table.add(name("window", op),
              [op, window](const Json&) { return on_gui(window, [op, window] { return call_window(op, *window); }); });
  }
  for (auto op : kLibraryOperations) {
    table.add(name("library", op), [op, scope = &services.scope, folders = &services.folders](const Json& args) {
      // library_index() is called on the worker too, afresh for each call, so nothing about the
      // index is fixed at registration.
      return on_worker([op, scope, folders, args] { return call_library(op, args, *scope, folders->library_index()); });
    });
  }
  for (auto op : kWebviewOperations) {
    table.add(name("webview", op),
              [op, window](const Json&) { return on_gui(window, [op, window] { return call_webview(op, *window); }); });
  }
}

}  // namespace vantix::shell
