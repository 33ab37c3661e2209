#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace vantix::shell {

// The status-bar icon: the window icon, no tooltip, and a menu with "Открыть"
// above "Выйти" on the secondary click; a primary click asks to show the
// window. A desktop without a status area still runs the app: the icon is
// then only logged as missing.
class StatusIcon final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY(StatusIcon)

 public:
  explicit StatusIcon(const QIcon& icon, QObject* parent = nullptr);

 signals:
  void showRequested();
  void quitRequested();

 private:
  QMenu menu_;
  QSystemTrayIcon icon_;
};

}  // namespace vantix::shell
