#include "shell/facilities/window_facility.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWebEngineView>
#include <cmath>

#include "shell/permission_table.h"

namespace vantix::shell::facilities {
namespace {

Json position(QPoint point, qreal ratio) {
  return Json{{"x", std::lround(point.x() * ratio)}, {"y", std::lround(point.y() * ratio)}};
}

Json size(QSize extent, qreal ratio) {
  return Json{{"width", std::lround(extent.width() * ratio)}, {"height", std::lround(extent.height() * ratio)}};
}

Json monitor(const QScreen* screen) {
  if (screen == nullptr) return nullptr;
  const qreal ratio = screen->devicePixelRatio();
  return Json{{"name", screen->name().toStdString()},
              {"position", position(screen->geometry().topLeft(), ratio)},
              {"size", size(screen->geometry().size(), ratio)},
              {"scaleFactor", ratio}};
}

}  // namespace

Reply call_window(std::string_view operation, MainWindow& window) {
  const qreal ratio = window.devicePixelRatioF();
  const std::string label(kMainWindowLabel);
  if (operation == "get_all_windows") return Json::array({label});
  if (operation == "outer_position") return position(window.frameGeometry().topLeft(), ratio);
  if (operation == "inner_position") return position(window.geometry().topLeft(), ratio);
  if (operation == "outer_size") return size(window.frameGeometry().size(), ratio);
  if (operation == "inner_size") return size(window.geometry().size(), ratio);
  if (operation == "scale_factor") return ratio;
  if (operation == "is_maximized") return window.isMaximized();
  if (operation == "is_minimized") return window.isMinimized();
  if (operation == "is_fullscreen") return window.isFullScreen();
  if (operation == "is_focused") return window.isActiveWindow();
  if (operation == "is_visible") return window.isVisible();
  if (operation == "is_enabled") return window.isEnabled();
  if (operation == "is_decorated" || operation == "is_resizable" || operation == "is_maximizable" ||
      operation == "is_minimizable" || operation == "is_closable")
    return true;
  if (operation == "is_always_on_top") return false;
  if (operation == "title") return window.windowTitle().toStdString();
  if (operation == "theme") return "dark";
  if (operation == "current_monitor") return monitor(window.screen());
  if (operation == "primary_monitor") return monitor(QGuiApplication::primaryScreen());
  if (operation == "available_monitors") {
    Json all = Json::array();
    for (const auto* screen : QGuiApplication::screens()) all.push_back(monitor(screen));
    return all;
  }
  if (operation == "cursor_position") return position(QCursor::pos(), ratio);
  if (operation == "internal_toggle_maximize") {
    window.isMaximized() ? window.showNormal() : window.showMaximized();
    return nullptr;
  }
  return std::unexpected("window|" + std::string(operation) + ": not supported by this shell");
}

Reply call_webview(std::string_view operation, MainWindow& window) {
  const qreal ratio = window.devicePixelRatioF();
  const std::string label(kMainWindowLabel);
  if (operation == "get_all_webviews") return Json::array({Json{{"label", label}, {"windowLabel", label}}});
  if (operation == "webview_position") return position(window.view()->mapTo(&window, QPoint(0, 0)), ratio);
  if (operation == "webview_size") return size(window.view()->size(), ratio);
  return std::unexpected("webview|" + std::string(operation) + ": not supported by this shell");
}

}  // namespace vantix::shell::facilities
