/*
 * Turns the tray icon's menu entries and clicks into two signals, and leaves showing the window or
 * quitting to whoever connects to them.
 */
#include "shell/window/status_icon.h"

#include <spdlog/spdlog.h>

namespace vantix::shell {

StatusIcon::StatusIcon(const QIcon& icon, QObject* parent) : QObject(parent), icon_(icon) {
  auto* show = menu_.addAction(QStringLiteral("Открыть"));
  show->setObjectName("show");
  auto* quit = menu_.addAction(QStringLiteral("Выйти"));
  quit->setObjectName("quit");
  connect(show, &QAction::triggered, this, &StatusIcon::showRequested);
  connect(quit, &QAction::triggered, this, &StatusIcon::quitRequested);

  // The icon does not take ownership; menu_ is declared before icon_ and so outlives it.
  icon_.setContextMenu(&menu_);
  connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) emit showRequested();
  });
  if (!QSystemTrayIcon::isSystemTrayAvailable())
    spdlog::info("[shell] no status area on this desktop: the status-bar icon waits for one");
  // Called even without a status area, since Qt shows the icon once one appears.
  icon_.show();
}

}  // namespace vantix::shell
