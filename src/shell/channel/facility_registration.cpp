/*
 * Builds the list of named operations the page can reach and binds each to the services it needs.
 * Entries are first made without services, as a name and a bind function; register_facilities then
 * binds them and fills the table. Each bound operation takes JSON arguments and passes its work to
 * the window's thread, to a worker, or answers directly. Being registered does not grant a name:
 * process|exit is entered here, yet the permission table does not list it.
 */
#include "shell/channel/facility_registration.h"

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
using Operation = FacilityTable::Operation;

// Facilities list their operations either as bare names or as FacilityOperation records; this pair
// of overloads lets add_each treat both alike.
std::string_view name_of(std::string_view operation) { return operation; }
template <typename Handler>
std::string_view name_of(const FacilityOperation<Handler>& operation) {
  return operation.name;
}

// One entry per operation of `facility`'s own list, bound by `bind(operation, services)`.
template <typename List, typename Bind>
void add_each(std::vector<FacilityEntry>& entries, std::string_view facility, const List& list, Bind bind) {
  for (const auto& operation : list) {
    // Facility "fs" with operation "exists" becomes "fs|exists", the form the permission table
    // also uses. The operation and bind are captured by copy, because the entry outlives this
    // loop.
    entries.push_back({std::string(facility) + "|" + std::string(name_of(operation)),
                       [operation, bind](const FacilityServices& services) { return bind(operation, services); }});
  }
}

// The callback is copied out of services and the window is held by pointer, so the operation does
// not refer to the services object for the callback later.
Operation exit_process(const FacilityServices& services) {
  return [window = &services.window, exit = services.exit](const Json& args) {
    // The status falls back to 0 unless "code" is a JSON integer: {"code": 3} gives 3, while
    // {"code": "3"} and {"code": 2.0} give 0.
    const int status =
        args.is_object() && args.contains("code") && args["code"].is_number_integer() ? args["code"].get<int>() : 0;
    return on_gui(window, [exit, status]() -> Result {
      exit(status);
      return nullptr;
    });
  };
}

Operation restart_process(const FacilityServices& services) {
  return [window = &services.window, restart = services.restart](const Json&) {
    return on_gui(window, [restart]() -> Result {
      restart();
      return nullptr;
    });
  };
}

// The arguments are copied into the inner function, so it does not depend on the caller's JSON
// staying alive.
Operation open_address(const FacilityServices& services) {
  return [window = &services.window](const Json& args) {
    return on_gui(window, [args] { return open_with_system(args); });
  };
}

// The view is looked up when the drag starts, inside the on_gui function, and not when the
// operation is bound.
Operation drag(const FacilityServices& services) {
  return [window = &services.window, places = &services.places](const Json& args) {
    return on_gui(window, [window, places, args] { return start_drag(args, *places, window->view()); });
  };
}

// For operations that need neither arguments nor services: both are ignored, and run() is called
// anew for each request on the calling thread.
template <typename Handler>
Operation answer_now(const FacilityOperation<Handler>& operation, const FacilityServices&) {
  return [run = operation.run](const Json&) { return answered(run()); };
}

// Serves both the window and the webview lists, whose handlers take the main window and no
// arguments.
Operation window_query(const WindowOperation& operation, const FacilityServices& services) {
  return [run = operation.run, window = &services.window](const Json&) {
    return on_gui(window, [run, window] { return run(*window); });
  };
}

}  // namespace

// A name needs an entry here to be registered. The entries hold no services yet, so the list can
// also be built just to read the names.
std::vector<FacilityEntry> facility_entries() {
  std::vector<FacilityEntry> entries;
  add_each(entries, "fs", fs_operations(), [](const FsOperation& operation, const FacilityServices& services) {
    return Operation([op = operation.name, scope = &services.scope](const Json& args) {
      // File operations go through on_worker, with the name and arguments copied and the scope
      // shared by pointer. FsScope locks its own lists, so folders can be allowed meanwhile.
      return on_worker([op, scope, args] { return call_fs(op, args, *scope); });
    });
  });
  add_each(entries, "dialog", DialogFacility::operations(),
           [](const DialogFacility::Operation& operation, const FacilityServices& services) {
             return Operation([operation, window = &services.window, dialogs = &services.dialogs](const Json& args) {
               // The record's run is a pointer to a member function, so it is called on the shared
               // DialogFacility, which also gets the operation's name.
               return on_gui(window,
                             [operation, dialogs, args] { return (dialogs->*operation.run)(operation.name, args); });
             });
           });
  entries.push_back({"opener|open", open_address});
  add_each(entries, "os", os_operations(), answer_now<OsOperation::Handler>);
  // The http names are registered, but each of them answers with refuse_http's result.
  add_each(entries, "http", http_operations(), [](std::string_view operation, const FacilityServices&) {
    return Operation([operation](const Json& args) { return answered(refuse_http(operation, args)); });
  });
  add_each(entries, "updater", UpdaterFacility::operations(),
           [](const UpdaterFacility::Operation& operation, const FacilityServices& services) {
             return Operation([operation, updater = &services.updater](const Json& args) {
               // The updater gets the full name, such as "updater|check", and returns its own
               // result without a helper around it.
               return (updater->*operation.run)("updater|" + std::string(operation.name), args);
             });
           });
  entries.push_back({"process|exit", exit_process});
  entries.push_back({"process|restart", restart_process});
  entries.push_back({"drag|start_drag", drag});
  add_each(entries, "app", app_operations(), answer_now<AppOperation::Handler>);
  add_each(entries, "path", path_operations(), [](const PathOperation& operation, const FacilityServices& services) {
    return Operation([op = operation.name, folders = &services.folders](const Json& args) {
      return answered(call_path(op, args, *folders));
    });
  });
  add_each(
      entries, "library", library_operations(),
      [](const LibraryOperation& operation, const FacilityServices& services) {
        return Operation([op = operation.name, scope = &services.scope, folders = &services.folders](const Json& args) {
          // The index path is worked out from the folders when the call runs, so the folders
          // object must still exist then.
          return on_worker(
              [op, scope, folders, args] { return call_library(op, args, *scope, folders->library_index()); });
        });
      });
  add_each(entries, "window", window_operations(), window_query);
  add_each(entries, "webview", webview_operations(), window_query);
  return entries;
}

// The bound operations keep pointers to the window, scope, places, folders, dialogs and updater
// taken from services, so these must outlive the table and calls still running.
void register_facilities(FacilityTable& table, const FacilityServices& services) {
  for (const auto& entry : facility_entries()) table.add(entry.name, entry.bind(services));
}

}  // namespace vantix::shell
