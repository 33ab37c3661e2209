/*
 * Answers questions about the main window, its web view and the screens. Table rows pair an
 * operation name with a function that takes the MainWindow and returns JSON. Qt measures in
 * logical units, so the position and size helpers multiply by a device pixel ratio before a number
 * leaves here. Apart from the maximise toggle the rows only read state, and a few give a fixed
 * answer.
 */
#include "shell/facilities/window_facility.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWebEngineView>
#include <cmath>

#include "shell/access/permission_table.h"

namespace vantix::shell::facilities {
namespace {

// Rounds to the nearest whole pixel, halves away from zero: x 101 at ratio 1.5 is 151.5 and
// becomes 152, and -101 becomes -152.
Json position(QPoint point, qreal ratio) {
  return Json{{"x", std::lround(point.x() * ratio)}, {"y", std::lround(point.y() * ratio)}};
}

Json size(QSize extent, qreal ratio) {
  return Json{{"width", std::lround(extent.width() * ratio)}, {"height", std::lround(extent.height() * ratio)}};
}

Json monitor(const QScreen* screen) {
  // Without a screen to describe, the answer is JSON null instead of an object.
  if (screen == nullptr) return nullptr;
  // The screen's own ratio, not the window's, since monitors can differ.
  const qreal ratio = screen->devicePixelRatio();
  return Json{{"name", screen->name().toStdString()},
              {"position", position(screen->geometry().topLeft(), ratio)},
              {"size", size(screen->geometry().size(), ratio)},
              {"scaleFactor", ratio}};
}

qreal ratio(const MainWindow& window) { return window.devicePixelRatioF(); }

Result always(MainWindow&) { return true; }

// The lambdas capture nothing, so they convert to the plain function pointer the row type holds;
// what a row needs must come from its window argument or a global. In the inner rows geometry()
// leaves out the window frame, which frameGeometry() in the outer rows includes.
constexpr WindowOperation kWindowOperations[] = {
    {"get_all_windows", [](MainWindow&) -> Result { return Json::array({std::string(kMainWindowLabel)}); }},
    {"available_monitors",
     [](MainWindow&) -> Result {
       // Starts as an explicit array so that an empty screen list gives [] and not null.
       Json all = Json::array();
       for (const auto* screen : QGuiApplication::screens()) all.push_back(monitor(screen));
       return all;
     }},
    {"current_monitor", [](MainWindow& w) -> Result { return monitor(w.screen()); }},
    {"primary_monitor", [](MainWindow&) -> Result { return monitor(QGuiApplication::primaryScreen()); }},
    {"cursor_position", [](MainWindow& w) -> Result { return position(QCursor::pos(), ratio(w)); }},
    {"inner_position", [](MainWindow& w) -> Result { return position(w.geometry().topLeft(), ratio(w)); }},
    {"outer_position", [](MainWindow& w) -> Result { return position(w.frameGeometry().topLeft(), ratio(w)); }},
    {"inner_size", [](MainWindow& w) -> Result { return size(w.geometry().size(), ratio(w)); }},
    {"outer_size", [](MainWindow& w) -> Result { return size(w.frameGeometry().size(), ratio(w)); }},
    {"scale_factor", [](MainWindow& w) -> Result { return ratio(w); }},
    {"theme", [](MainWindow&) -> Result { return "dark"; }},
    {"title", [](MainWindow& w) -> Result { return w.windowTitle().toStdString(); }},
    {"is_fullscreen", [](MainWindow& w) -> Result { return w.isFullScreen(); }},
    {"is_minimized", [](MainWindow& w) -> Result { return w.isMinimized(); }},
    {"is_maximized", [](MainWindow& w) -> Result { return w.isMaximized(); }},
    {"is_focused", [](MainWindow& w) -> Result { return w.isActiveWindow(); }},
    {"is_decorated", always},
    {"is_resizable", always},
    {"is_maximizable", always},
    {"is_minimizable", always},
    {"is_closable", always},
    {"is_visible", [](MainWindow& w) -> Result { return w.isVisible(); }},
    {"is_enabled", [](MainWindow& w) -> Result { return w.isEnabled(); }},
    {"is_always_on_top", [](MainWindow&) -> Result { return false; }},
    {"internal_toggle_maximize",
     [](MainWindow& w) -> Result {
       w.isMaximized() ? w.showNormal() : w.showMaximized();
       return nullptr;
     }},
};

// mapTo gives the view's corner relative to the window, so webview_position is not a screen
// position.
constexpr WindowOperation kWebviewOperations[] = {
    {"get_all_webviews",
     [](MainWindow&) -> Result {
       const std::string label(kMainWindowLabel);
       return Json::array({Json{{"label", label}, {"windowLabel", label}}});
     }},
    {"webview_position", [](MainWindow& w) -> Result { return position(w.view()->mapTo(&w, QPoint(0, 0)), ratio(w)); }},
    {"webview_size", [](MainWindow& w) -> Result { return size(w.view()->size(), ratio(w)); }},
};

}  // namespace

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const WindowOperation> window_operations() { return kWindowOperations; }

std::span<const WindowOperation> webview_operations() { return kWebviewOperations; }

}  // namespace vantix::shell::facilities
